#pragma once

#include <QByteArray>
#include <QFont>
#include <QRawFont>

namespace hibi {

// Text printed into a PDF keeps its characters. A PDF names each glyph by the
// first character its face maps to it, and the CJK faces draw an ideograph and
// its radical (月 and ⽉, 歯 and ⻭) with one glyph, the radicals coming first:
// a printed "12月" was found as "12⽉", and searching or copying it failed.
//
// The face the font draws Japanese text with, when it maps a radical onto an
// ideograph's glyph, is registered once more for paper under a name of its own
// with the radicals left out of its character map (the same outlines, the
// same look), and the font gets it as the face for the ideographs, its other
// faces before it as they were.
QFont ForPaper(const QFont &font);

// The face's tables put together as a font file of its own, under `family`,
// its character map without the radicals (U+2E80..U+2FDF). Empty when the face
// has no Unicode character map to mend. For tests: the tables it is given
// come from QRawFont::fontTable.
QByteArray FaceWithoutRadicals(const QRawFont &face, const QString &family);

} // namespace hibi
