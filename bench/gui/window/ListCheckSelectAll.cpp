// "All" and "None" over a file list of the real window, with the list's change handling
// (selection, counts and sizes) and the view's selection kept in step; and sorting that
// list by a heading, as a click on it does.

#include "core/model/AppCore.h"
#include "gui/app/MainMenu.h"
#include "gui/window/CheckListView.h"
#include "gui/window/KVWindow.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

kv::KVWindow* makeWindow(int rows) {
    static QTemporaryDir dir;
    static kv::AppCore app(dir.filePath("Kelvara3.ini"));
    auto* window = new kv::KVWindow(app, new kv::MainMenu);
    kv::ListRows data;
    data.reserve(rows);
    for (int i = 0; i < rows; ++i)
        // Sizes and dates in a scrambled order, so that a sort has work to do.
        data.append(
            kv::ListRow{{QStringLiteral("A%1V01.mxf").arg(i),
                         QString::number(1000 + (qint64(i) * 104729) % 5000000000LL),
                         QStringLiteral("12/11/26")},
                        {QString(), QStringLiteral("/media/V/Avid MediaFiles/MXF/1/A%1").arg(i),
                         QString::number(1765400000 + (qint64(i) * 7919) % rows)},
                        false});
    window->model().list(kv::ListId::Files).setRows(data);
    window->showPage(1);
    window->show();
    return window;
}

void BM_ListCheckSelectAll(benchmark::State& state) {
    kv::KVWindow* window = makeWindow(int(state.range(0)));
    bool on = true;
    for (auto _ : state) {
        window->ListCheckSelectAll(kv::ListId::Files, on);
        on = !on;
    }
    state.counters["rows"] = double(state.range(0));
    delete window;
}
BENCHMARK(BM_ListCheckSelectAll)->Arg(20000)->Arg(50000)->Unit(benchmark::kMillisecond);

// One heading click's sort, each way in turn, of the "Size" column (numbers read from the
// cell text) or the "Date" column (seconds read from the tag), with half the rows checked
// so that the selection is rebuilt after each sort.
void BM_FileListSort(benchmark::State& state) {
    kv::KVWindow* window = makeWindow(int(state.range(0)));
    const int column = int(state.range(1));
    window->ListCheckSelectAll(kv::ListId::Files, false);
    kv::CheckListModel& files = window->model().list(kv::ListId::Files);
    QVector<bool> half(files.count());
    for (int r = 0; r < half.size(); r += 2)
        half[r] = true;
    files.setCheckedRows(half);
    kv::CheckListView* view = window->listView(kv::ListId::Files);
    bool ascending = true;
    for (auto _ : state) {
        view->sortByColumn(column, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
        ascending = !ascending;
    }
    state.counters["rows"] = double(state.range(0));
    delete window;
}
BENCHMARK(BM_FileListSort)
    ->Args({20000, 1})
    ->Args({20000, 2})
    ->ArgNames({"rows", "column"})
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
