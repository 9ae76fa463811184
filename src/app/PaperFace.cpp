#include "app/PaperFace.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QHash>
#include <QRawFont>
#include <QStringList>
#include <QtEndian>

#include <algorithm>
#include <utility>
#include <vector>

namespace hibi {

namespace {

// The U+2E80..U+2FDF range that is removed from the character map.
constexpr char32_t kFirstRadical = 0x2E80;   // CJK Radicals Supplement
constexpr char32_t kLastRadical = 0x2FDF;    // to the end of the Kangxi Radicals

quint16 u16(const QByteArray &b, qsizetype at)
{
    // Reads outside the table return 0, so a truncated or missing table reads as zero counts and
    // yields an empty map.
    return at >= 0 && at + 2 <= b.size() ? qFromBigEndian<quint16>(b.constData() + at) : 0;
}

quint32 u32(const QByteArray &b, qsizetype at)
{
    return at >= 0 && at + 4 <= b.size() ? qFromBigEndian<quint32>(b.constData() + at) : 0;
}

void put16(QByteArray &b, quint16 v)
{
    const char bytes[2] = {char(v >> 8), char(v)};
    b.append(bytes, 2);
}

void put32(QByteArray &b, quint32 v)
{
    put16(b, quint16(v >> 16));
    put16(b, quint16(v));
}

using CharMap = std::vector<std::pair<char32_t, quint32>>;   // ascending characters

// The characters of a format 12 (or 13-free) subtable at `at`.
CharMap readFormat12(const QByteArray &cmap, qsizetype at)
{
    CharMap map;
    // In format 12, the group count is at byte 12 and 12-byte groups start at byte 16. Each group
    // holds its first character, last character and first glyph.
    const quint32 groups = u32(cmap, at + 12);
    for (quint32 g = 0; g < groups; ++g) {
        const qsizetype group = at + 16 + qsizetype(g) * 12;
        const quint32 start = u32(cmap, group);
        const quint32 end = u32(cmap, group + 4);
        const quint32 glyph = u32(cmap, group + 8);
        // Any group running past the table, with its range reversed or with characters beyond
        // U+10FFFF makes the whole map empty, so no partial map is used.
        if (group + 12 > cmap.size() || end < start || end > 0x10FFFF)
            return {};
        for (quint32 c = start; c <= end; ++c)
            map.emplace_back(char32_t(c), glyph + (c - start));
    }
    return map;
}

// The characters of a format 4 subtable at `at`.
CharMap readFormat4(const QByteArray &cmap, qsizetype at)
{
    CharMap map;
    // Byte 6 holds twice the segment count. The end codes start at byte 14 and are followed by a
    // two-byte pad, then the start codes, the deltas and the range offsets.
    const int segments = u16(cmap, at + 6) / 2;
    const qsizetype ends = at + 14;
    const qsizetype starts = ends + 2 * segments + 2;
    const qsizetype deltas = starts + 2 * segments;
    const qsizetype offsets = deltas + 2 * segments;
    for (int s = 0; s < segments; ++s) {
        const quint16 start = u16(cmap, starts + 2 * s);
        const quint16 end = u16(cmap, ends + 2 * s);
        const quint16 delta = u16(cmap, deltas + 2 * s);
        const quint16 offset = u16(cmap, offsets + 2 * s);
        // Character 0xFFFF is excluded. Using quint32 for c keeps the loop from wrapping when end
        // is 0xFFFF.
        for (quint32 c = start; c <= end && c != 0xFFFF; ++c) {
            quint16 glyph = 0;
            if (offset == 0) {
                // With no range offset the glyph is the character plus the delta, modulo 65536.
                glyph = quint16(c + delta);
            } else {
                // A nonzero range offset counts bytes from this segment's own range-offset slot
                // into the glyph array, two bytes per character past the segment start.
                glyph = u16(cmap, offsets + 2 * s + offset + 2 * qsizetype(c - start));
                if (glyph != 0)
                    glyph = quint16(glyph + delta);
            }
            if (glyph != 0)
                map.emplace_back(char32_t(c), glyph);
        }
    }
    // Segments need not come in order, and writeCmap's run merging assumes ascending characters.
    std::sort(map.begin(), map.end());
    return map;
}

// The face's Unicode characters: its full map when it has one, else its BMP map.
CharMap readUnicodeMap(const QByteArray &cmap)
{
    const int tables = u16(cmap, 2);
    qsizetype full = -1;
    qsizetype bmp = -1;
    for (int t = 0; t < tables; ++t) {
        const quint16 platform = u16(cmap, 4 + 8 * t);
        const quint16 encoding = u16(cmap, 4 + 8 * t + 2);
        const qsizetype at = u32(cmap, 4 + 8 * t + 4);
        const quint16 format = u16(cmap, at);
        // Platform 0 (Unicode, any encoding) or platform 3 with encoding 1 or 10 counts as
        // Unicode. The first matching subtable of each format wins, and format 12 is preferred
        // because it also covers characters beyond the BMP.
        const bool unicode = platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10));
        if (unicode && format == 12 && full < 0)
            full = at;
        if (unicode && format == 4 && bmp < 0)
            bmp = at;
    }
    if (full >= 0)
        return readFormat12(cmap, full);
    return bmp >= 0 ? readFormat4(cmap, bmp) : CharMap();
}

// A character map with one format 12 subtable, for Unicode (0, 4) and Windows
// (3, 10), of `map` in runs of characters with glyphs in step.
QByteArray writeCmap(const CharMap &map)
{
    std::vector<std::pair<std::pair<char32_t, char32_t>, quint32>> groups;
    for (const auto &[c, glyph] : map) {
        if (!groups.empty()) {
            auto &last = groups.back();
            // A character extends the last run only if it directly follows the run and its glyph
            // follows the run's glyph. For example, 0x41→3 and 0x42→4 merge, but a following
            // 0x44→6 starts a new group.
            if (c == last.first.second + 1 && glyph == last.second + (c - last.first.first)) {
                last.first.second = c;
                continue;
            }
        }
        groups.push_back({{c, c}, glyph});
    }
    QByteArray cmap;
    put16(cmap, 0);   // version
    put16(cmap, 2);   // two records, one subtable
    // The subtable comes after the 4-byte header and two 8-byte encoding records. Both records
    // point to this single subtable.
    const quint32 subtable = 4 + 2 * 8;
    for (const auto &[platform, encoding] : {std::pair{0, 4}, std::pair{3, 10}}) {
        put16(cmap, quint16(platform));
        put16(cmap, quint16(encoding));
        put32(cmap, subtable);
    }
    put16(cmap, 12);
    put16(cmap, 0);
    // The length is the 16-byte format 12 header plus 12 bytes per group.
    put32(cmap, quint32(16 + 12 * groups.size()));
    put32(cmap, 0);   // language
    put32(cmap, quint32(groups.size()));
    for (const auto &[range, glyph] : groups) {
        put32(cmap, range.first);
        put32(cmap, range.second);
        put32(cmap, glyph);
    }
    return cmap;
}

// A naming table that calls the face `family`, in its style `style`.
QByteArray writeName(const QString &family, const QString &style)
{
    const QString full = family + QLatin1Char(' ') + style;
    QString postScript = full;
    postScript.remove(QLatin1Char(' '));
    // Name IDs 1, 2, 4 and 6 hold family, style, full name and PostScript name. The PostScript
    // name is the full name without spaces.
    const std::pair<int, QString> names[] = {{1, family}, {2, style}, {4, full}, {6, postScript}};
    QByteArray strings;
    QByteArray records;
    for (const auto &[id, text] : names) {
        QByteArray utf16;
        for (const QChar ch : text)
            put16(utf16, ch.unicode());
        put16(records, 3);        // Windows
        put16(records, 1);        // Unicode BMP
        put16(records, 0x409);    // English
        put16(records, quint16(id));
        // Strings are UTF-16 big-endian, one code unit per QChar. Each record's offset is the size
        // of the string storage written so far.
        put16(records, quint16(utf16.size()));
        put16(records, quint16(strings.size()));
        strings += utf16;
    }
    QByteArray name;
    put16(name, 0);
    put16(name, quint16(std::size(names)));
    // The strings start after the 6-byte header and 12 bytes per record: with four records that is
    // 6 + 48 = 54.
    put16(name, quint16(6 + records.size()));
    return name + records + strings;
}

quint32 checksum(const QByteArray &table)
{
    quint32 sum = 0;
    QByteArray padded = table;
    // The table is padded with zeros to a multiple of four, and the sum of its big-endian 32-bit
    // words wraps modulo 2^32.
    padded.append((4 - padded.size() % 4) % 4, '\0');
    for (qsizetype i = 0; i < padded.size(); i += 4)
        sum += u32(padded, i);
    return sum;
}

// The face registered for paper, by the face it stands for: made once a run.
QHash<QString, QString> &paperFamilies()
{
    // A function-local static, created on first use and kept until the program ends.
    static QHash<QString, QString> families;
    return families;
}

bool sharesRadicalGlyphs(const QRawFont &face)
{
    // The face counts as sharing if either radical and its ideograph, in the two pairs named in
    // the header, map to the same nonzero glyph. Glyph 0 is the missing-glyph box.
    for (const auto &[radical, ideograph] : {std::pair{u'\u2F49', u'\u6708'}, std::pair{u'\u2EED', u'\u6B6F'}}) {
        const QList<quint32> a = face.glyphIndexesForString(QString(QChar(radical)));
        const QList<quint32> b = face.glyphIndexesForString(QString(QChar(ideograph)));
        if (!a.isEmpty() && a == b && a[0] != 0)
            return true;
    }
    return false;
}

} // namespace

QByteArray FaceWithoutRadicals(const QRawFont &face, const QString &family)
{
    static const char *const kTags[] = {"BASE", "CFF ", "CFF2", "COLR", "CPAL", "DSIG", "GDEF", "GPOS", "GSUB", "JSTF",
                                        "LTSH", "MATH", "OS/2", "STAT", "VDMX", "VORG", "cvt ", "fpgm", "gasp", "glyf",
                                        "hdmx", "head", "hhea", "hmtx", "kern", "loca", "maxp", "post", "prep", "vhea",
                                        "vmtx"};
    CharMap map = readUnicodeMap(face.fontTable("cmap"));
    if (map.empty())
        return {};
    // Only the character map changes; the glyphs and outlines stay as they were.
    std::erase_if(map, [](const auto &entry) { return entry.first >= kFirstRadical && entry.first <= kLastRadical; });

    std::vector<std::pair<QByteArray, QByteArray>> tables;   // tag, bytes; by tag
    for (const char *tag : kTags)
        if (QByteArray bytes = face.fontTable(tag); !bytes.isEmpty())
            tables.emplace_back(QByteArray(tag, 4), std::move(bytes));
    tables.emplace_back(QByteArray("cmap"), writeCmap(map));
    tables.emplace_back(QByteArray("name"), writeName(family, face.styleName().isEmpty() ? QStringLiteral("Regular")
                                                                                       : face.styleName()));
    // The directory is sorted by tag; the tags are unique, so sorting pairs orders by tag alone.
    std::sort(tables.begin(), tables.end());
    const bool outlinesInCff = std::any_of(tables.begin(), tables.end(), [](const auto &t) { return t.first.startsWith("CFF"); });

    // The file: its table directory, then each table on a four-byte boundary.
    QByteArray font;
    put32(font, outlinesInCff ? 0x4F54544F : 0x00010000);   // "OTTO" or TrueType
    const quint16 count = quint16(tables.size());
    quint16 power = 1;
    quint16 log = 0;
    // power becomes the largest power of two not above the table count, and log its exponent. For
    // 20 tables, power is 16 and log 4, giving searchRange 256 and rangeShift 320 - 256 = 64.
    while (power * 2 <= count) {
        power *= 2;
        ++log;
    }
    put16(font, count);
    put16(font, quint16(power * 16));
    put16(font, log);
    put16(font, quint16(count * 16 - power * 16));
    // Table data starts after the 12-byte header and one 16-byte record per table.
    quint32 offset = quint32(12 + 16 * tables.size());
    QByteArray body;
    for (auto &[tag, bytes] : tables) {
        if (tag == "head" && bytes.size() >= 12)
            bytes.replace(8, 4, QByteArray(4, '\0'));   // checkSumAdjustment: not kept up
        font += tag;
        // The checksum is taken after head's adjustment field is zeroed. Each offset counts the
        // padding added after earlier tables.
        put32(font, checksum(bytes));
        put32(font, offset + quint32(body.size()));
        put32(font, quint32(bytes.size()));
        body += bytes;
        body.append((4 - body.size() % 4) % 4, '\0');
    }
    return font + body;
}

QFont ForPaper(const QFont &font)
{
    const QRawFont face = QRawFont::fromFont(font, QFontDatabase::Japanese);
    if (!face.isValid() || !sharesRadicalGlyphs(face))
        return font;
    // The newline separates family from style in the cache key.
    const QString key = face.familyName() + QLatin1Char('\n') + face.styleName();
    QString paper = paperFamilies().value(key);
    if (paper.isEmpty()) {
        const QString family = face.familyName() + QStringLiteral(" Paper");
        const QByteArray bytes = FaceWithoutRadicals(face, family);
        const int id = bytes.isEmpty() ? -1 : QFontDatabase::addApplicationFontFromData(bytes);
        const QStringList added = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
        // When the face cannot be rebuilt or registered, the font comes back unchanged. The
        // failure is not cached, so a later call tries again.
        if (added.isEmpty())
            return font;   // printed as before
        paper = added.first();
        paperFamilies().insert(key, paper);
    }
    // Its own faces first, as the screen has them (Latin letters and digits
    // among them), then the paper face for the ideographs; the paper face first
    // when the face that draws everything is the one it stands for.
    QFont printed = font;
    QStringList families = font.families();
    if (families.isEmpty())
        families << font.family();
    // QFontInfo gives the family actually matched for drawing, which can differ from the requested
    // families.
    const QString primary = QFontInfo(font).family();
    if (primary == face.familyName())
        families.prepend(paper);
    else
        families << primary << paper;
    families.removeDuplicates();
    printed.setFamilies(families);
    return printed;
}

} // namespace hibi
