#pragma once

#include <string_view>

// The RTF control words the reader acts on; every other word is skipped.
namespace vx9::rtf {

enum class Kw {
    Unknown,
    // document
    Ansi,
    AnsiCpg,
    Mac,
    Pc,
    Pca,
    Deff,
    Uc,
    U,
    Bin,
    // destinations
    SkipDest,
    FontTable,
    ColorTable,
    FldInst,
    ListText,
    // font and colour tables
    F,
    FCharset,
    Cpg,
    Red,
    Green,
    Blue,
    // breaks and special characters
    Par,
    Line,
    Tab,
    Page,
    Sect,
    Cell,
    Row,
    Emdash,
    Endash,
    Lquote,
    Rquote,
    Ldblquote,
    Rdblquote,
    Bullet,
    Emspace,
    Enspace,
    Qmspace,
    Zwj,
    Zwnj,
    // character properties
    Plain,
    B,
    I,
    Ul,
    UlNone,
    Strike,
    Hidden,
    Fs,
    Cf,
    Highlight,
    Cb,
    Super,
    Sub,
    NoSuperSub,
    // paragraph properties
    Pard,
    Ql,
    Qr,
    Qc,
    Qj,
    Li,
    Ri,
    Fi,
    Sb,
    Sa,
    Sl,
    SlMult,
    Keepn,
    Tx,
    Tqr,
    Tqc,
    Tqdec,
    Count // the number of the words above, not a word
};

// The action of a control word (letters only, without its number).
Kw keyword(std::string_view word);

} // namespace vx9::rtf
