#pragma once
#include <QByteArray>

// Mends the text that PDF viewers copy out of our PDF files. The PDF writer names each glyph of
// an embedded font by the lowest code point the font draws with it, and the CJK fonts draw the
// radicals (U+2E80 to U+2FDF) with the glyphs of the ideographs they stand for: a copied "用"
// would come out as the radical "⽤", "门" as "⻔". The mend turns those names back into the
// ideographs in the fonts' character maps (ToUnicode), byte for byte in place, so the rest of
// the file stays where it is.
class TPdfToUnicode {
public:
    // Returns how many glyph names it changed.
    static int Mend(QByteArray &pdf);
    // The ideograph a radical's glyph stands for; any other code point comes back unchanged.
    static char16_t Ideograph(char16_t codePoint);
};
