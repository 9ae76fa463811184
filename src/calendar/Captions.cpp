/*
 * Builds the mark signs and the Japanese year, month and date captions, each caption built on the
 * shorter one before it.
 */
#include "calendar/Captions.h"

namespace hibi {

const QString &MarkSign(std::uint8_t mark)
{
    static const QString kSigns[] = {QString(), QStringLiteral("○"), QStringLiteral("×"), QStringLiteral("△")};
    // Any mark of 4 or more falls to slot 0, the empty QString, so the returned reference is
    // always into the static array.
    return kSigns[mark < 4 ? mark : 0];
}

QString YearMonthText(int year, int month)
{
    return QString::number(year) + QStringLiteral("年") + QString::number(month) + QStringLiteral("月");
}

QString DateText(int year, int month, int day)
{
    return YearMonthText(year, month) + QString::number(day) + QStringLiteral("日");
}

QString DateTextBeside(int year, int month, int day, int shownYear)
{
    return year == shownYear ? QStringLiteral("%1月%2日").arg(month).arg(day) : DateText(year, month, day);
}

} // namespace hibi
