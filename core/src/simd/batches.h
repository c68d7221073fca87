// The batch passes, for every instruction set: the walks over the texts of
// a block that convert them one after another (Kernels::encodeTexts,
// decodeTexts and checkTexts). They are written against an instruction
// set's Encoder and Decoder, and its Vector through them:
//
//   Vector: kLanes, Mask, kAllLanes; Load, LoadPart, Splat, Zero, Store;
//     LanesEqualTo; LanesBelow, CountLanes, FirstLane.
//   Encoder(table): Vector, kMostStored; Scan, WriteAll as for a single
//     text; Unwritable(v), the lanes of v that cannot be written; Write(v,
//     lanes, out), the body of the lanes of v; MapPairs(v), the pairs
//     {first, second, escapes} that Write spreads, and SpreadPairs(first,
//     second, lanes, escapes, out), which spreads them; WriteChecked(v,
//     lanes, out), Write whatever the bytes, with the lanes that cannot be
//     written ({end, unwritable}), and MapChecked(v), MapPairs with them
//     ({pairs, unwritable}): one pass over v where the instruction set's
//     map gives both.
//   Decoder(table): Vector, kMostStored; Scan, WriteAll; Faults(v, lanes)
//     of a body in v alone and Faults(v, lanes, carry, escBits) of one
//     vector of a body after another; Framed(v), WriteFramed(v, body, out)
//     for a text in v; OriginalWriter, the step of simd::WriteVectors.
//
// Short texts, whose line end lies in the vectors loaded at their start,
// are taken in those vectors (the windowed texts) while there is room for
// the result of any of them; any other text is taken by the general step,
// which checks the room for its result. Encoding takes texts that share a
// stretch of 64 bytes with three others from the stretch's masks
// (simd/stretches.h).
//
// Templates only, compiled where they are used: an instruction set's files
// include this inside their target region, after simd/common.h.
#pragma once

#include "stretches.h"
#include "vector_walk.h"

namespace qzt38::internal::simd {

// The lanes of vector k that the first `length` bytes from a text's start take.
template <typename Vector>
QZT38_INLINE typename Vector::Mask LanesOf(std::size_t k, std::size_t length) {
    return length > k * Vector::kLanes ? Vector::LanesBelow(length - k * Vector::kLanes) : 0;
}

// The refusal lines, copied in whole vectors.
template <typename Vector, std::size_t kBytes>
QZT38_INLINE void CopyVectors(const PaddedText<kBytes>& text, char* out) {
    for (std::size_t k = 0; k < kBytes; k += Vector::kLanes) Vector::Load(text.bytes + k).Store(out + k);
}

template <typename Vector>
QZT38_INLINE char* WriteInvalidLine(char* out) {
    CopyVectors<Vector>(kInvalidLine<Vector::kLanes>, out);
    return out + kInvalidInputText.size() + 1;
}

template <typename Vector>
QZT38_INLINE char* WriteUnacceptableLine(const char* text, std::size_t length, char* out) {
    CopyVectors<Vector>(kUnacceptableLine<Vector::kLanes>, out);
    char* end = out + kUnacceptableInputPrefix.size();
    if (length > 0) *end++ = text[0];
    *end++ = '\n';
    return end;
}

// A text of a block: where it starts, its length without its line end, and
// the vector loaded at its start, which holds the whole text when
// inOneVector.
template <typename Vector>
struct TextAt {
    const char* start;
    std::size_t length;
    bool inOneVector;
    Vector first;
};

// The next text of a run, and where the one after it starts.
template <typename Vector>
struct NextText {
    TextAt<Vector> text;
    const char* next;
};

template <typename Vector>
QZT38_INLINE NextText<Vector> FindText(const char* in, const char* inEnd, bool oneVectorTexts) {
    using Mask = typename Vector::Mask;
    constexpr std::size_t kLanes = Vector::kLanes;
    const std::size_t available = static_cast<std::size_t>(inEnd - in);
    NextText<Vector> found;
    found.text.start = in;
    found.text.first = available >= kLanes ? Vector::Load(in) : Vector::LoadPart(in, available);
    const Vector lineFeed = Vector::Splat('\n');
    Mask lineFeeds = found.text.first.LanesEqualTo(lineFeed) & Vector::LanesBelow(available);
    std::size_t lineLength = 0;
    const bool inOneVector = lineFeeds != 0 || available < kLanes;
    if (lineFeeds != 0) {
        lineLength = Vector::FirstLane(lineFeeds);
    } else if (available > kLanes) {
        // A few vectors more in line; beyond them, the C library's search
        // is the fastest there is.
        constexpr std::size_t kInLine = 4 * kLanes;
        lineLength = available;
        std::size_t at = kLanes;
        for (; at < kInLine && at < available; at += kLanes) {
            const std::size_t rest = available - at;
            const Vector v = rest >= kLanes ? Vector::Load(in + at) : Vector::LoadPart(in + at, rest);
            const Mask more = v.LanesEqualTo(lineFeed) & Vector::LanesBelow(rest);
            if (more != 0) {
                lineLength = at + Vector::FirstLane(more);
                lineFeeds = more;
                break;
            }
        }
        if (lineFeeds == 0 && at < available) {
            const void* const lf = std::memchr(in + at, '\n', available - at);
            if (lf != nullptr) {
                lineLength = static_cast<std::size_t>(static_cast<const char*>(lf) - in);
                lineFeeds = 1;
            }
        }
    } else {
        lineLength = available;
    }
    if (lineFeeds != 0) {
        found.next = in + lineLength + 1;
        found.text.length = lineLength > 0 && in[lineLength - 1] == '\r' ? lineLength - 1 : lineLength;
    } else {
        found.next = inEnd;
        found.text.length = lineLength;
    }
    found.text.inOneVector = inOneVector && oneVectorTexts;
    return found;
}

// The vectors from a text's start that its line end may lie in for the
// text to be windowed: its result then needs no check of the room.
template <typename Vector>
inline constexpr std::size_t kWindowVectors = kUncheckedText / Vector::kLanes;

// The encoding of the texts of a run: the encoder, and the scheme ID that
// frames each result.
template <typename Encoder>
struct EncodingPass {
    using Vector = typename Encoder::Vector;
    static constexpr std::size_t kLanes = Vector::kLanes;
    // How far past its start the stores of a windowed text's line reach:
    // those of its last vector, after the frame and the bodies of the
    // vectors before it (every byte an escape pair); the line itself, its
    // frames and LF included; or the copy of the invalid-input line.
    static constexpr std::size_t kWindowReach =
        std::max({1 + 2 * (kWindowVectors<Vector> - 1) * kLanes + Encoder::kMostStored,
                  2 * (kWindowVectors<Vector> * kLanes - 1) + 3, sizeof kInvalidLine<kLanes>.bytes,
                  kInvalidInputText.size() + 1});

    Encoder encoder;
    char schemeID;

    EncodingPass(const EncodeTable& table, char id) : encoder(table), schemeID(id) {}

    // Writes the result of the windowed text of `length` bytes in v[0] to
    // v[count - 1] and its line end, testing the text as it goes; nullptr
    // when the text is refused, its stores within kWindowReach.
    QZT38_INLINE char* WriteUnlessRefused(const Vector* v, std::size_t count, std::size_t length,
                                          char* out) const {
        out[0] = schemeID;
        const auto first = encoder.WriteChecked(v[0], LanesOf<Vector>(0, length), out + 1);
        char* end = first.end;
        typename Vector::Mask unwritable = first.unwritable;
        for (std::size_t k = 1; k < count && LanesOf<Vector>(k, length) != 0; ++k) {
            const auto checked = encoder.WriteChecked(v[k], LanesOf<Vector>(k, length), end);
            end = checked.end;
            unwritable |= checked.unwritable;
        }
        if (unwritable != 0) return nullptr;
        end[0] = schemeID;
        end[1] = '\n';
        return end + 2;
    }
    QZT38_INLINE char* WriteRefusal(const char*, std::size_t, char* out) const {
        return WriteInvalidLine<Vector>(out);
    }

    // Of a stretch: the bytes that cannot be written, those that become
    // escape pairs, and the pairs of every byte (with a vector's room past
    // them, for the loads at the stretch's last bytes). Mapping a stretch
    // once pays where it holds kStretchFrom texts at least; for fewer, each
    // text's own mapping costs less than storing the stretch's pairs and
    // loading them back, and they are taken one at a time.
    static constexpr std::size_t kStretchFrom = 4;
    static constexpr bool kStretches = true;
    struct StretchClasses {
        StretchMask unwritable;
        StretchMask escapes;
        char firsts[kStretch + kLanes];
        char seconds[kStretch + kLanes];
    };
    QZT38_INLINE void Classify(const Vector* v, StretchClasses& classes) const {
        classes.unwritable = 0;
        classes.escapes = 0;
        for (std::size_t k = 0; k < kStretch / kLanes; ++k) {
            const auto checked = encoder.MapChecked(v[k]);
            const auto& pairs = checked.pairs;
            classes.unwritable |= static_cast<StretchMask>(checked.unwritable) << (k * kLanes);
            classes.escapes |= static_cast<StretchMask>(pairs.escapes) << (k * kLanes);
            pairs.first.Store(classes.firsts + k * kLanes);
            pairs.second.Store(classes.seconds + k * kLanes);
        }
    }
    QZT38_INLINE static bool RefusesAt(const StretchClasses& classes, std::size_t start, std::size_t length) {
        return (classes.unwritable & (BitsBelow(length) << start)) != 0;
    }
    // Writes the result of the text of at most kLanes bytes from byte
    // `start` of the stretch, from the stretch's pairs, and its line end.
    QZT38_INLINE char* WriteStretchText(const StretchClasses& classes, std::size_t start, std::size_t length,
                                        char* out) const {
        const typename Vector::Mask lanes = Vector::LanesBelow(length);
        const auto escapes = static_cast<typename Vector::Mask>(classes.escapes >> start) & lanes;
        out[0] = schemeID;
        char* const end =
            Encoder::SpreadPairs(Vector::Load(classes.firsts + start), Vector::Load(classes.seconds + start),
                                 lanes, escapes, out + 1);
        end[0] = schemeID;
        end[1] = '\n';
        return end + 2;
    }
    // Writes the result of the windowed text and its line end.
    QZT38_INLINE char* WriteResult(const Vector* v, std::size_t count, std::size_t length, char* out) const {
        out[0] = schemeID;
        const auto lanesOf = [length](std::size_t k) { return LanesOf<Vector>(k, length); };
        char* const end = WriteHeld(encoder, v, 1, count, lanesOf, encoder.Write(v[0], lanesOf(0), out + 1));
        end[0] = schemeID;
        end[1] = '\n';
        return end + 2;
    }
};

// The decoding of the texts of a run.
template <typename Decoder>
struct DecodingPass {
    using Vector = typename Decoder::Vector;
    static constexpr std::size_t kLanes = Vector::kLanes;
    // How far past its start the stores of a windowed text's line reach:
    // those of its last vector, after the originals of the vectors before
    // it; or the copy of the unacceptable-input line.
    static constexpr std::size_t kWindowReach =
        std::max({(kWindowVectors<Vector> - 1) * kLanes + Decoder::kMostStored,
                  sizeof kUnacceptableLine<kLanes>.bytes, kUnacceptableInputPrefix.size() + 2});

    // Decoding takes each text alone: finding texts from a stretch's masks
    // ran slower at every length (texts of 8 to 64 bytes), as each text's
    // writing costs far more than finding it.
    static constexpr bool kStretches = false;

    Decoder decoder;

    explicit DecodingPass(const DecodeTable& table) : decoder(table) {}

    // The lanes of vector k that the body, bytes 1 to length - 2, takes.
    static typename Vector::Mask BodyLanes(std::size_t k, std::size_t length) {
        if (length < 3) return 0;
        const typename Vector::Mask lanes = LanesOf<Vector>(k, length - 1);
        return k == 0 ? lanes & ~typename Vector::Mask{1} : lanes;
    }

    // A body that ends in sEscChar at a vector's last lane faults in the
    // next vector's lane 0, outside the body: the frame byte lies there.
    QZT38_INLINE bool Refuses(const Vector* v, std::size_t count, std::size_t length) const {
        typename Vector::Mask carry = 0;
        typename Vector::Mask escBits = 0;
        typename Vector::Mask faults = 0;
        for (std::size_t k = 0; k < count; ++k)
            faults |= decoder.Faults(v[k], BodyLanes(k, length), carry, escBits);
        return length == 0 || faults != 0;
    }
    QZT38_INLINE char* WriteRefusal(const char* text, std::size_t length, char* out) const {
        return WriteUnacceptableLine<Vector>(text, length, out);
    }

    // Writes the original of the windowed text at `text` and its line end,
    // or returns nullptr when it is refused. A body of at most two vectors'
    // bytes, loaded from its own start (so that a body of one vector's
    // bytes takes one), is checked while it is written; what a refused one
    // wrote lies past its refusal's line. The bytes before `readable` may
    // be loaded.
    QZT38_INLINE char* WriteAccepted(const Vector* v, std::size_t count, const char* text, std::size_t length,
                                     const char* readable, char* out) const {
        if (length > 2 && length - 2 <= 2 * kLanes &&
            readable - text > static_cast<std::ptrdiff_t>(2 * kLanes)) {
            const std::size_t n = length - 2;
            typename Vector::Mask faults = 0;
            char* end = nullptr;
            if (n <= kLanes) {
                end = decoder.WriteChecked(Vector::Load(text + 1), Vector::LanesBelow(n), out, faults);
            } else {
                // Two vectors, as the one-pass decoder takes a long body.
                const Vector second = Vector::Load(text + 1 + kLanes);
                const typename Vector::Mask lanes = Vector::LanesBelow(n - kLanes);
                typename Decoder::OriginalWriter writer{decoder, decoder.NoEscape()};
                typename Vector::Mask carry = 0;
                typename Vector::Mask escBits = 0;
                const Vector first = Vector::Load(text + 1);
                faults = decoder.Faults(first, Vector::kAllLanes, carry, escBits);
                end = writer.Write(first, Vector::kAllLanes, out);
                faults |= decoder.Faults(second, lanes, carry, escBits) | carry;
                end = writer.Write(second, lanes, end);
            }
            if (faults != 0) return nullptr;
            *end = '\n';
            return end + 1;
        }
        return Refuses(v, count, length) ? nullptr : WriteResult(v, count, length, out);
    }

    // Writes the original of the windowed text and its line end.
    QZT38_INLINE char* WriteResult(const Vector* v, std::size_t count, std::size_t length, char* out) const {
        const auto lanesOf = [length](std::size_t k) { return BodyLanes(k, length); };
        // v[1] takes only the last byte of v[0] for the byte before it; the
        // frame in lane 0 plays no part there.
        typename Decoder::OriginalWriter writer{decoder, v[0]};
        char* const end = WriteHeld(writer, v, 1, count, lanesOf, decoder.WriteFramed(v[0], lanesOf(0), out));
        *end = '\n';
        return end + 1;
    }
};

// Writes the result of the windowed text and its line end, or returns
// nullptr when the pass refuses it: in one step where the pass has one.
template <typename Pass, typename Vector>
QZT38_INLINE char* WriteAccepted(const Pass& pass, const Vector* v, std::size_t count, const char* text,
                                 std::size_t length, const char* readable, char* out) {
    if constexpr (requires { pass.WriteAccepted(v, count, text, length, readable, out); })
        return pass.WriteAccepted(v, count, text, length, readable, out);
    else if constexpr (requires { pass.WriteUnlessRefused(v, count, length, out); })
        return pass.WriteUnlessRefused(v, count, length, out);
    else
        return pass.Refuses(v, count, length) ? nullptr : pass.WriteResult(v, count, length, out);
}

// Runs of windowed texts, while whole vectors can be loaded, with only what
// they need in registers, each text alone in the vectors from its start,
// until the run has converted textsUntil texts. Stops at any other text,
// leaving it to the general step, and before a refused text that finds no
// room to be recorded.
template <typename Pass>
QZT38_INLINE void WindowedTexts(const Pass& pass, RunCursor& run, std::size_t textsUntil) {
    using Vector = typename Pass::Vector;
    constexpr std::size_t kLanes = Vector::kLanes;
    constexpr std::size_t kWindow = kWindowVectors<Vector>;
    static_assert(kWindow * kLanes <= kUncheckedText && Pass::kWindowReach <= kRunSlack);
    const Vector lineFeed = Vector::Splat('\n');
    const char* in = run.state.in;
    char* out = run.state.out;
    std::size_t texts = run.state.texts;
    std::size_t refusedCount = run.state.refused;
    while (texts < textsUntil && run.inEnd - in >= static_cast<std::ptrdiff_t>(kLanes) &&
           run.outEnd - out >= static_cast<std::ptrdiff_t>(kRunSlack)) {
        Vector v[kWindow];
        v[0] = Vector::Load(in);
        typename Vector::Mask lineFeeds = v[0].LanesEqualTo(lineFeed);
        std::size_t count = 1;
        while (lineFeeds == 0 && count < kWindow &&
               run.inEnd - in >= static_cast<std::ptrdiff_t>((count + 1) * kLanes)) {
            v[count] = Vector::Load(in + count * kLanes);
            lineFeeds = v[count].LanesEqualTo(lineFeed);
            ++count;
        }
        if (lineFeeds == 0) break;
        const std::size_t lineLength = (count - 1) * kLanes + Vector::FirstLane(lineFeeds);
        const std::size_t length = lineLength > 0 && in[lineLength - 1] == '\r' ? lineLength - 1 : lineLength;
        char* const end = WriteAccepted(pass, v, count, in, length, run.inEnd, out);
        if (end == nullptr) {
            if (refusedCount == run.refusedRoom) break;
            run.refused[refusedCount++] = run.firstIndex + texts;
            out = pass.WriteRefusal(in, length, out);
        } else {
            out = end;
        }
        in += lineLength + 1;
        ++texts;
    }
    run.state.in = in;
    run.state.out = out;
    run.state.texts = texts;
    run.state.refused = refusedCount;
}

// Encodes one text into the run: its result and an LF at run.state.out,
// which then lies past them. Refuses it leaving run.state.out as it was
// (a text in one vector is tested as it is written there); stops where the
// result and extraRoom more would not fit.
template <typename Encoder>
QZT38_INLINE TextOutcome EncodeText(const EncodingPass<Encoder>& pass,
                                    const TextAt<typename Encoder::Vector>& text, RunCursor& run,
                                    std::size_t extraRoom) {
    using Vector = typename Encoder::Vector;
    const Encoder& encoder = pass.encoder;
    char* const result = run.state.out;
    char* end = nullptr;
    if (text.inOneVector) {
        // The frame, the body's stores, which take in the closing frame, and
        // the LF.
        if (!run.Fits(1 + Encoder::kMostStored + 1 + extraRoom)) return TextOutcome::kStopped;
        const auto checked = encoder.WriteChecked(text.first, Vector::LanesBelow(text.length), result + 1);
        if (checked.unwritable != 0) return TextOutcome::kRefused;
        result[0] = pass.schemeID;
        end = checked.end;
    } else {
        const ScanResult scan = encoder.Scan(text.start, text.length, run.inEnd);
        if (!scan.valid) return TextOutcome::kRefused;
        // The body, its two frames and the LF.
        if (!run.Fits(text.length + scan.escapes + 3 + extraRoom)) return TextOutcome::kStopped;
        result[0] = pass.schemeID;
        end = encoder.WriteAll(text.start, text.length, run.inEnd, result + 1, run.outEnd);
    }
    end[0] = pass.schemeID;
    end[1] = '\n';
    run.state.out = end + 2;
    return TextOutcome::kConverted;
}

// Decodes one text into the run: its original and an LF at run.state.out,
// which then lies past them. Refuses it without writing anything; stops
// where the original and extraRoom more would not fit.
template <typename Decoder>
QZT38_INLINE TextOutcome DecodeText(const DecodingPass<Decoder>& pass,
                                    const TextAt<typename Decoder::Vector>& text, RunCursor& run,
                                    std::size_t extraRoom) {
    using Vector = typename Decoder::Vector;
    const Decoder& decoder = pass.decoder;
    char* const original = run.state.out;
    char* end = nullptr;
    if (text.inOneVector) {
        if (!run.Fits(Decoder::kMostStored + 1 + extraRoom)) return TextOutcome::kStopped;
        // The body: lanes 1 to length - 2.
        const typename Vector::Mask inBody =
            text.length > 2 ? Vector::LanesBelow(text.length - 1) & ~typename Vector::Mask{1} : 0;
        if (text.length == 0 || decoder.Faults(text.first, inBody) != 0) return TextOutcome::kRefused;
        end = decoder.WriteFramed(text.first, inBody, original);
    } else {
        const char* const body = text.start + 1;
        const std::size_t bodyLength = text.length > 2 ? text.length - 2 : 0;
        const ScanResult scan = decoder.Scan(body, bodyLength, run.inEnd);
        if (text.length == 0 || !scan.valid) return TextOutcome::kRefused;
        if (!run.Fits(bodyLength - scan.escapes + 1 + extraRoom)) return TextOutcome::kStopped;
        end = decoder.WriteAll(body, bodyLength, run.inEnd, original, run.outEnd);
    }
    *end = '\n';
    run.state.out = end + 1;
    return TextOutcome::kConverted;
}

// Records the refusal of the run's next text and writes its line; false
// when the run must stop first.
template <typename Pass, typename Vector>
QZT38_INLINE bool RefuseText(const Pass& pass, const TextAt<Vector>& text, RunCursor& run) {
    if (!run.CanRefuse() || !run.Fits(0)) return false;
    run.Refuse();
    run.state.out = pass.WriteRefusal(text.start, text.length, run.state.out);
    return true;
}

// Texts taken alone before the stretches are tried again, after one held
// too few texts for its walk to pay.
inline constexpr std::size_t kStretchGap = 2048;

// The walk of a batch pass: windowed texts where they come, through
// windowedPass(), the others one at a time through ConvertText (EncodeText
// or DecodeText).
template <auto ConvertText, typename Pass, typename WindowedPass>
QZT38_INLINE void ConvertTexts(const Pass& pass, WindowedPass windowedPass, RunCursor& run) {
    using Vector = typename Pass::Vector;
    const bool oneVectorTexts = Paths().oneVectorTexts.load(std::memory_order_relaxed);
    // Where stretches are tried again after one held too few texts.
    std::size_t stretchesFrom = Pass::kStretches ? 0 : ~std::size_t{0};
    while (run.state.in < run.inEnd) {
        if (oneVectorTexts) {
            if constexpr (Pass::kStretches) {
                if (run.state.texts >= stretchesFrom) {
                    WalkState walk{run.state.in, run.state.out, run.state.texts, run.state.refused};
                    const StretchOutcome outcome = StretchRun(windowedPass(), run, walk);
                    run.state.in = walk.in;
                    run.state.out = walk.out;
                    run.state.texts = walk.texts;
                    run.state.refused = walk.refused;
                    if (outcome == StretchOutcome::kStopped) break;
                    stretchesFrom = walk.texts + kStretchGap;
                }
            }
            WindowedTexts(windowedPass(), run, stretchesFrom);
            if (run.state.in == run.inEnd) break;
            if (run.state.texts == stretchesFrom) continue;
        }
        if (!run.Fits(0)) break;
        const NextText<Vector> next = FindText<Vector>(run.state.in, run.inEnd, oneVectorTexts);
        const TextOutcome outcome = ConvertText(pass, next.text, run, 0);
        if (outcome == TextOutcome::kStopped) break;
        if (outcome == TextOutcome::kRefused && !RefuseText(pass, next.text, run)) break;
        run.Done(next.next);
    }
}

template <typename Encoder>
TextRun EncodeTexts(const EncodeTable& table, char schemeID, const char* in, const char* inEnd, char* out,
                    char* outEnd, std::size_t firstIndex, std::size_t* refused, std::size_t refusedRoom) {
    RunCursor run{{in, out, 0, 0, 0}, inEnd, outEnd, firstIndex, refused, refusedRoom};
    if (!table.vector) return run.state;
    const EncodingPass<Encoder> pass(table, schemeID);
    ConvertTexts<EncodeText<Encoder>>(
        pass, [&pass]() -> const EncodingPass<Encoder>& { return pass; }, run);
    return run.state;
}

template <typename Decoder>
TextRun DecodeTexts(const DecodeTable& table, const char* in, const char* inEnd, char* out, char* outEnd,
                    std::size_t firstIndex, std::size_t* refused, std::size_t refusedRoom) {
    RunCursor run{{in, out, 0, 0, 0}, inEnd, outEnd, firstIndex, refused, refusedRoom};
    if (!table.vector) return run.state;
    // Unlike encoding, which keeps one pass throughout, decoding loads the
    // tables afresh for each stretch of windowed texts. Built by GCC 12,
    // each direction is the faster for its way: encoding texts of 8 to 32
    // bytes took 4-8% longer with tables afresh, decoding texts of 128
    // bytes and more 6-10% longer with one pass.
    ConvertTexts<DecodeText<Decoder>>(
        DecodingPass<Decoder>(table), [&table] { return DecodingPass<Decoder>(table); }, run);
    return run.state;
}

// Texts a check run encodes before it decodes them again: by then the
// encodings' stores have reached the cache, and reading them back does not
// wait for each one.
inline constexpr std::size_t kCheckGroup = 32;

template <typename Encoder, typename Decoder>
TextRun CheckTexts(const EncodeTable& encoding, const DecodeTable& decoding, char schemeID, const char* in,
                   const char* inEnd, char* out, char* outEnd, std::size_t firstIndex, std::size_t* refused,
                   std::size_t refusedRoom) {
    using Vector = typename Encoder::Vector;
    RunCursor run{{in, out, 0, 0, 0}, inEnd, outEnd, firstIndex, refused, refusedRoom};
    if (!encoding.vector || !decoding.vector) return run.state;
    const EncodingPass<Encoder> encoder(encoding, schemeID);
    const DecodingPass<Decoder> decoder(decoding);
    const bool oneVectorTexts = Paths().oneVectorTexts.load(std::memory_order_relaxed);
    struct Checked {
        const char* input;
        std::size_t length;
        const char* encoded;  // nullptr when the encoder refused the text
        std::size_t encodedLength;
    };
    Checked group[kCheckGroup];
    bool stopped = false;
    while (run.state.in < inEnd && !stopped) {
        // Every text of the group may fail, and its failure must find room.
        const std::size_t most = std::min(kCheckGroup, refusedRoom - run.state.refused);
        if (most == 0) break;
        // Encode the group, keeping room after the encodings for the
        // originals, decoded one after another, and the stores past the last.
        std::size_t count = 0;
        std::size_t decodedRoom = Decoder::kMostStored;
        const TextRun start = run.state;
        const char* next = run.state.in;
        while (count < most && next < inEnd) {
            const NextText<Vector> found = FindText<Vector>(next, inEnd, oneVectorTexts);
            const std::size_t extraRoom = decodedRoom + found.text.length;
            char* const encoded = run.state.out;
            const TextOutcome outcome = EncodeText(encoder, found.text, run, extraRoom);
            if (outcome == TextOutcome::kStopped) {
                stopped = true;
                break;
            }
            // A refusal's invalid-input text is its encoding; the failure is
            // recorded with the others below. Its line comes before the
            // room kept for the originals.
            if (outcome == TextOutcome::kRefused) {
                if (!run.Fits(kInvalidInputText.size() + 1 + extraRoom)) {
                    stopped = true;
                    break;
                }
                run.state.out = WriteInvalidLine<Vector>(run.state.out);
            }
            group[count++] = {next, found.text.length, outcome == TextOutcome::kConverted ? encoded : nullptr,
                              static_cast<std::size_t>(run.state.out - encoded) - 1};
            decodedRoom += found.text.length;
            next = found.next;
        }
        // Decode each encoding after the group's: the texts' bytes, plus
        // each decoding's stores past its end, fit in decodedRoom.
        char* const decoded = run.state.out;
        // The size of each text's original, or kNotDecoded.
        constexpr std::size_t kNotDecoded = ~std::size_t{0};
        std::size_t sizes[kCheckGroup];
        RunCursor decodeRun{{nullptr, decoded, 0, 0, 0}, outEnd, outEnd, 0, nullptr, 0};
        for (std::size_t k = 0; k < count; ++k) {
            sizes[k] = kNotDecoded;
            if (group[k].encoded == nullptr) continue;
            const std::size_t length = group[k].encodedLength;
            const bool oneVector = length < Vector::kLanes && oneVectorTexts;
            const Vector first = oneVector ? Vector::Load(group[k].encoded) : Vector::Zero();
            char* const original = decodeRun.state.out;
            if (DecodeText(decoder, {group[k].encoded, length, oneVector, first}, decodeRun, 0) !=
                TextOutcome::kConverted)
                continue;
            // Without its LF: the next original follows at once.
            decodeRun.state.out--;
            sizes[k] = static_cast<std::size_t>(decodeRun.state.out - original);
        }
        // Compare, and record the failures in order.
        const char* original = decoded;
        run.state.texts = start.texts;
        for (std::size_t k = 0; k < count; ++k) {
            const bool same =
                sizes[k] == group[k].length && std::memcmp(original, group[k].input, sizes[k]) == 0;
            if (sizes[k] != kNotDecoded) original += sizes[k];
            if (!same) run.Refuse();
            ++run.state.texts;
        }
        run.state.in = next;
    }
    return run.state;
}

}  // namespace qzt38::internal::simd
