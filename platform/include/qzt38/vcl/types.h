// The basic vocabulary of the widget layer: strings, colours, alignment,
// events and properties. Nothing here depends on the toolkit underneath.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

namespace qzt38::vcl {

// An 8-bit string, one byte a character, in the Western Windows code page
// (1252): what a field shows and what its text reads are the same length. A
// character that the code page lacks reads as "?".
using String = std::string;

// A 32-bit colour value: below $80000000 an RGB value with red in the lowest
// byte; $80000000 + n the desktop's system colour n.
using TColor = std::uint32_t;
inline constexpr TColor clSystemColor = 0x80000000u;
inline constexpr TColor clWindow = clSystemColor + 5;
inline constexpr TColor clWindowText = clSystemColor + 8;
inline constexpr TColor clHighlight = clSystemColor + 13;
inline constexpr TColor clHighlightText = clSystemColor + 14;
inline constexpr TColor clBtnFace = clSystemColor + 15;
inline constexpr TColor clGrayText = clSystemColor + 17;
inline constexpr TColor clBtnText = clSystemColor + 18;
inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clGreen = 0x008000;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clWhite = 0xFFFFFF;

enum TAlignment { taLeftJustify, taRightJustify, taCenter };

class TObject {
  public:
    TObject() = default;
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;
    virtual ~TObject() = default;
};

// Sender is the object that raised the event.
using TNotifyEvent = std::function<void(TObject* Sender)>;
// Key is the typed character; a handler may change it, or set it to 0 to
// swallow it. Enter arrives as 13.
using TKeyPressEvent = std::function<void(TObject* Sender, char32_t& Key)>;

// A value read and written through its owner, so that `Edit->Text = s` and
// `String s = Edit->Text` do what the owner's getter and setter say.
template <class T>
class TProperty {
  public:
    using Getter = std::function<T()>;
    using Setter = std::function<void(const T&)>;

    TProperty(Getter get, Setter set) : get_(std::move(get)), set_(std::move(set)) {}
    TProperty(const TProperty&) = delete;

    TProperty& operator=(const T& value) {
        set_(value);
        return *this;
    }
    TProperty& operator=(const TProperty& other) {
        set_(other.get_());
        return *this;
    }
    operator T() const { return get_(); }
    T Get() const { return get_(); }

  private:
    Getter get_;
    Setter set_;
};

}  // namespace qzt38::vcl
