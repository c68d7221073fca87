// The basic vocabulary of the widget layer: strings, colours, alignment
// and events. Nothing here depends on the toolkit underneath.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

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

}  // namespace qzt38::vcl
