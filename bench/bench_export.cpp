// The CSV export beside its floor: the same number of bytes written as any
// program writes a file it must not lose (QSaveFile, a data sync, the folder
// synced). Calendars of 20 years (and of 200), a mark on about a third of the
// days and 100 notes each; 10, 100 and 1,000 calendars show how it grows.
//
// Under callgrind, the instructions of the two alone:
//   valgrind --tool=callgrind --toggle-collect='*exportWork*' bench_export --benchmark_filter=.../100/20
//   valgrind --tool=callgrind --toggle-collect='*exportFloor*' bench_export --benchmark_filter=.../100/20
#include "storage/CalendarFile.h"
#include "document/CsvExport.h"
#include "storage/NoteFile.h"
#include "storage/WholeFile.h"

#include "SideBySide.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <unistd.h>

#include <map>
#include <memory>

#include <benchmark/benchmark.h>

using namespace hibi;

namespace {

struct Folder
{
    QTemporaryDir dir;
    QList<CalendarSource> sources;
    QString target;

    Folder(int calendars, int years)
    {
        const QString root = dir.path() + QLatin1Char('/');
        target = root + QStringLiteral("out.csv");
        for (int c = 0; c < calendars; ++c) {
            const QString name = QStringLiteral("カレンダー%1").arg(c + 1);
            QByteArray bytes(2 + qsizetype(years) * kRecordSize, '\0');
            bytes[0] = char(kHeaderWord);
            for (int k = 0; k < years; ++k) {
                const int year = 2030 - years + k + 1;
                char *r = bytes.data() + 2 + qsizetype(k) * kRecordSize;
                r[0] = char(year & 0xFF);
                r[1] = char(year >> 8);
                for (int i = 0; i < kYearCells; ++i)
                    r[2 + i] = char((i + c + k) % 3 == 0 ? 1 + (i + c) % 3 : 0);
            }
            const QString path = CalendarFilePath(root, name);
            QFile f(path);
            if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
                std::abort();
            Notes notes;
            for (int n = 0; n < 100; ++n)
                notes[(2030 - n % years) * 10000 + (n % 12 + 1) * 100 + n % 28 + 1] =
                        QStringLiteral("メモ %1, \"引用\" と改行\nの行").arg(n);
            SaveNotes(NoteFilePath(root, name), notes);
            sources << CalendarSource{name, path, NoteFilePath(root, name)};
        }
    }
};

Folder &folderOf(int calendars, int years)
{
    static std::map<std::pair<int, int>, std::unique_ptr<Folder>> folders;
    auto &f = folders[{calendars, years}];
    if (!f)
        f = std::make_unique<Folder>(calendars, years);
    return *f;
}

// What the export does: read every calendar and note file, make the table,
// write it durably.
__attribute__((noinline)) void exportWork(const Folder &folder)
{
    SaveChosenFile(folder.target, ExportCsv(folder.sources).bytes);
}

// The floor: the same number of bytes, made ready beforehand, written as
// safely as the export writes them.
__attribute__((noinline)) void exportFloor(const QString &target, const QByteArray &bytes)
{
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        std::abort();
    ::fdatasync(file.handle());
    if (!file.commit())
        std::abort();
    const int dir = ::open(QFile::encodeName(QFileInfo(target).absolutePath()).constData(), O_RDONLY | O_DIRECTORY);
    ::fsync(dir);
    ::close(dir);
}

void BM_ExportBesideDurableWrite(benchmark::State &state)
{
    const int calendars = int(state.range(0));
    const int years = int(state.range(1));
    Folder &folder = folderOf(calendars, years);
    const QByteArray same(ExportCsv(folder.sources).bytes.size(), 'x');
    const QString floorTarget = folder.target + QStringLiteral(".floor");
    hibi::bench::SideBySide(
            state, [&] { exportWork(folder); }, [&] { exportFloor(floorTarget, same); }, calendars, "ms");
    state.counters["bytes"] = double(same.size());
}
BENCHMARK(BM_ExportBesideDurableWrite)
        ->Args({10, 20})
        ->Args({100, 20})
        ->Args({1000, 20})
        ->Args({100, 200})
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
