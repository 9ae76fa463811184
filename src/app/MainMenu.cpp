/*
 * Builds the main window's menu bar, a pop-up menu and the tool bar, all calling member functions
 * of TForm1. Each menu is built from a table of Item rows, and addMenu turns each row into a
 * QAction named after the row. Because of those names, BuildMainMenu can fetch the actions it
 * keeps into MainMenu with findChild after the menu is filled. Every handler, from a menu item or
 * a tool button, runs inside form.runCommand rather than being called directly. A row with no name
 * becomes a separator in a menu and a 15-pixel gap on the tool bar.
 */
#include "app/MainMenu.h"

#include "app/Unit1.h"
#include "components/Look.h"
#include "components/StandardGlyph.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QToolBar>
#include <QToolButton>

namespace hibi {

namespace {

using Handler = void (TForm1::*)();

QIcon ToolPicture(const char *name)
{
    // Reads the picture from the resource path ":/images/<name>.xpm" and wraps it as an icon; for
    // example, "countall" loads ":/images/countall.xpm".
    return QIcon(QPixmap::fromImage(ReadPicture(QStringLiteral(":/images/%1.xpm").arg(QLatin1String(name)), "xpm")));
}

void runs(TForm1 &form, QAction *action, Handler handler)
{
    // The connection's context is the form, so it ends when the form is destroyed; the trigger
    // runs the handler through runCommand.
    QObject::connect(action, &QAction::triggered, &form, [&form, handler] {
        form.runCommand([&form, handler] { (form.*handler)(); });
    });
}

// One menu item: its component name, caption, handler and shortcut; a row
// without a name is a separator.
struct Item
{
    // A null name is what makes the row a separator; any other name becomes the action's object
    // name, which the findChild lookups below depend on.
    const char *name;
    // A null text gives an empty caption, as the undo and redo rows have.
    const char *text = nullptr;
    // With no handler, the action is left unconnected; Exit1 is connected by hand after its menu
    // is built.
    Handler handler = nullptr;
    QKeySequence keys = {};
    const char *picture = nullptr;
};

QAction *addItem(TForm1 &form, QMenu *menu, const Item &item)
{
    if (!item.name) {
        menu->addSeparator();
        // Only separators return null, so callers may use the result only for named rows.
        return nullptr;
    }
    QAction *action = menu->addAction(QString::fromUtf8(item.text ? item.text : ""));
    action->setObjectName(QLatin1String(item.name));
    // An empty key sequence leaves the action without a shortcut.
    action->setShortcut(item.keys);
    if (item.picture)
        action->setIcon(ToolPicture(item.picture));
    if (item.handler)
        runs(form, action, item.handler);
    return action;
}

QMenu *addMenu(TForm1 &form, const char *title, std::initializer_list<Item> items)
{
    // Each call appends a menu to the bar, so the call order below is the bar's order; F10 opens
    // whichever menu was added first.
    QMenu *menu = form.menuBar()->addMenu(QString::fromUtf8(title));
    for (const Item &item : items)
        addItem(form, menu, item);
    return menu;
}

} // namespace

MainMenu BuildMainMenu(TForm1 &form)
{
    MainMenu m;
    const Item separator{nullptr};
    QMenu *calendar = addMenu(form, "カレンダー(&C)", {
            {"thismonth", "今月を表示(&T)", &TForm1::thismonthClick, QKeySequence(Qt::CTRL | Qt::Key_T)},
            {"mnujump", "年月指定ジャンプ(&J)", &TForm1::mnujumpClick, QKeySequence(Qt::CTRL | Qt::Key_J)},
            separator,
            {"mnuundo", nullptr, &TForm1::undoClick, QKeySequence::Undo},
            {"mnuredo", nullptr, &TForm1::redoClick},
            separator,
            {"settei", "設定(&S)...", &TForm1::setteiClick},
            separator,
            {"mnuexport", "CSV に書き出す(&E)...", &TForm1::mnuexportClick},
            {"mnuprint", "印刷(&P)...", &TForm1::mnuprintClick, QKeySequence::Print},
            {"mnurestore", "バックアップから復元(&B)...", &TForm1::mnurestoreClick},
            separator,
            {"Exit1", "終了(&X)"},
    });
    // findChild works here because the actions created by QMenu::addAction are children of their
    // menu.
    m.mnuundo = calendar->findChild<QAction *>(QStringLiteral("mnuundo"));
    m.mnuredo = calendar->findChild<QAction *>(QStringLiteral("mnuredo"));
    // Replaces the redo row's empty key sequence, giving redo two shortcuts.
    m.mnuredo->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    // Quitting from the menu goes through the normal close: the year is saved and
    // the settings written.
    QObject::connect(calendar->findChild<QAction *>(QStringLiteral("Exit1")), &QAction::triggered, &form, &QWidget::close);

    m.Data1 = addMenu(form, "データ(&D)", {
            {"mnuall", "同一日の複数データを一括入力(&Z)...", &TForm1::mnuallClick},
            separator,
            {"datup", "データの並び順を上へ(&U)", &TForm1::datupClick},
            {"datdown", "データの並び順を下へ(&W)", &TForm1::datdownClick},
            separator,
            {"mnunewcale", "新しいデータを追加(&N)...", &TForm1::mnunewcaleClick, QKeySequence(Qt::CTRL | Qt::Key_N)},
            {"changename", "表示中のデータの名前を変更(&R)...", &TForm1::changenameClick, QKeySequence(Qt::CTRL | Qt::Key_R)},
            {"delcale", "表示中のデータを削除(&D)...", &TForm1::delcaleClick, QKeySequence(Qt::CTRL | Qt::Key_D)},
            separator,
            {"mnunote", "選んだ日のメモ(&M)...", &TForm1::mnunoteClick, QKeySequence(Qt::CTRL | Qt::Key_M)},
    });
    m.Data1->setObjectName(QStringLiteral("Data1"));
    // Data1Click runs on every opening of the menu, called directly rather than through
    // runCommand.
    QObject::connect(m.Data1, &QMenu::aboutToShow, &form, &TForm1::Data1Click);
    m.mnuall = m.Data1->findChild<QAction *>(QStringLiteral("mnuall"));
    m.datup = m.Data1->findChild<QAction *>(QStringLiteral("datup"));
    m.datdown = m.Data1->findChild<QAction *>(QStringLiteral("datdown"));

    QMenu *tally = addMenu(form, "集計(&T)", {
            {"countall", "全期間を集計(&A)...", &TForm1::countallClick, {}, "countall"},
            {"countpart", "範囲を指定して集計(&P)...", &TForm1::countpartClick, {}, "countpart"},
            separator,
            {"mnuchart", "年間グラフ(&G)...", &TForm1::mnuchartClick},
    });
    m.countpart = tally->findChild<QAction *>(QStringLiteral("countpart"));
    // Made checkable so the item can show whether range picking is on, like the matching tool
    // button.
    m.countpart->setCheckable(true);

    addMenu(form, "ヘルプ(&H)", {
            {"mnuhelp", "目次(&C)...", &TForm1::mnuhelpClick, QKeySequence::HelpContents},
            {"mnuversion", "バージョン(&A)...", &TForm1::mnuversionClick},
    });

    // F10 opens the menu bar at its first menu, as desktop programs do (Shift+F10
    // stays the grid's pop-up menu).
    auto *f10 = new QShortcut(QKeySequence(Qt::Key_F10), &form);
    f10->setObjectName(QStringLiteral("menubarkey"));
    // If the bar holds no menus, nothing happens; otherwise making the first action active opens
    // that menu.
    QObject::connect(f10, &QShortcut::activated, &form, [&form] {
        QMenuBar *bar = form.menuBar();
        if (!bar->actions().isEmpty())
            bar->setActiveAction(bar->actions().first());
    });

    // The pop-up menu of the tool bar, the calendar list and the navigation bar.
    // Its shortcuts are the main menu's; they only show here.
    m.PopupMenu1 = new QMenu(&form);
    m.PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    // Every row here has a name, so addItem never returns null in this loop. WidgetShortcut limits
    // each key to when the pop-up has the focus, so Ctrl+N, R and D are not ambiguous with the
    // same keys in the main menu.
    for (const Item &item : {Item{"add2", "新しいデータを追加...", &TForm1::mnunewcaleClick, QKeySequence(Qt::CTRL | Qt::Key_N)},
                             Item{"change2", "表示中のデータの名前を変更...", &TForm1::changenameClick,
                                  QKeySequence(Qt::CTRL | Qt::Key_R)},
                             Item{"del2", "表示中のデータを削除...", &TForm1::delcaleClick, QKeySequence(Qt::CTRL | Qt::Key_D)}})
        addItem(form, m.PopupMenu1, item)->setShortcutContext(Qt::WidgetShortcut);
    return m;
}

QToolBar *BuildToolBar(TForm1 &form, QWidget *parent)
{
    auto *bar = new QToolBar(QStringLiteral("ツールバー"), parent);
    bar->setObjectName(QStringLiteral("ToolBar1"));
    bar->setToolTip(QStringLiteral("ツールバー"));
    // Read as its name and what it holds, not as "ツールバー" twice.
    bar->setAccessibleName(QStringLiteral("よく使う操作"));
    bar->setAccessibleDescription(QStringLiteral("今月の表示、ジャンプ、集計、一括入力のボタン"));
    bar->setIconSize(QSize(16, 16));
    bar->setMovable(false);
    // A fixed starting rectangle; the bar is also made immovable just above.
    bar->setGeometry(0, 0, 527, 28);
    // Right clicks emit customContextMenuRequested instead of opening Qt's default tool bar menu.
    bar->setContextMenuPolicy(Qt::CustomContextMenu);
    SetBackground(bar, ToQColor(clMenuBar));

    // One tool button row; a row with a null name becomes a gap, as in the menus.
    struct Button
    {
        const char *name;
        const char *picture;
        const char *hint;
        const char *said;   // what a screen reader adds after the command
        Handler handler;
    };
    const Button buttons[] = {
        {"ToolButton1", "thismonth", "今月を表示", "今日のある月に戻ります（Ctrl+T）", &TForm1::thismonthClick},
        {"ToolButton5", "jump", "年月指定ジャンプ", "年と月を選んで表示します（Ctrl+J）", &TForm1::mnujumpClick},
        {nullptr, nullptr, nullptr, nullptr, nullptr},
        {"ToolButton3", "countall", "全期間を集計", "すべての年の印を数えます", &TForm1::countallClick},
        {"ToolButton2", "countpart", "範囲を指定して集計", "最初の日と最後の日を選んで印を数えます", &TForm1::countpartClick},
        {nullptr, nullptr, nullptr, nullptr, nullptr},
        {"ToolButton4", "bulkinput", "同一日のデータを一括入力", "同じ日の印をすべてのデータにつけます", &TForm1::mnuallClick},
    };
    for (const Button &b : buttons) {
        if (!b.name) {
            // A fixed-width empty widget stands in for a separator between button groups.
            auto *gap = new QWidget(bar);
            gap->setFixedWidth(15);
            bar->addWidget(gap);
            continue;
        }
        auto *button = new QToolButton(bar);
        button->setObjectName(QLatin1String(b.name));
        button->setIcon(ToolPicture(b.picture));
        button->setToolTip(QString::fromUtf8(b.hint));
        button->setAccessibleName(QString::fromUtf8(b.hint));   // a screen reader says the command
        button->setAccessibleDescription(QString::fromUtf8(b.said));   // and not the hint again
        button->setFixedSize(24, 24);
        button->setAutoRaise(true);
        // Copied out so the lambda captures the handler by value, not a reference into the loop's
        // table.
        const Handler handler = b.handler;
        QObject::connect(button, &QToolButton::clicked, &form, [&form, handler] {
            // The same path as menu items: the click runs inside runCommand.
            form.runCommand([&form, handler] { (form.*handler)(); });
        });
        bar->addWidget(button);
        // Only the countpartClick button is checkable; every other button gets false.
        button->setCheckable(handler == &TForm1::countpartClick);   // shows the range mode
    }
    return bar;
}

} // namespace hibi
