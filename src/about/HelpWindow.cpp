#include "about/HelpWindow.h"

#include "ProgramInfo.h"
#include "about/AboutInfo.h"
#include "components/Look.h"
#include "components/SpokenField.h"
#include "components/StandardGlyph.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QPointer>
#include <QScrollBar>
#include <QShortcut>
#include <QStyle>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>
#include <QTextBrowser>
#include <QTextDocument>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <functional>
#include <utility>

namespace hibi {

namespace {

// The document with the words that depend on this copy of the program filled in.
class HelpBrowser : public QTextBrowser
{
public:
    HelpBrowser(const QString &programFolder, QWidget *parent) : QTextBrowser(parent), m_folder(programFolder) {}

    QVariant loadResource(int type, const QUrl &name) override
    {
        QVariant resource = QTextBrowser::loadResource(type, name);
        if (type != QTextDocument::HtmlResource || name.scheme() != THelpWindow::HomePage().scheme()
            || name.path() != THelpWindow::HomePage().path())
            return resource;
        QString html = QString::fromUtf8(resource.toByteArray());
        html.replace(QLatin1String("@FOLDER@"), QDir::toNativeSeparators(m_folder).toHtmlEscaped());
        html.replace(QLatin1String("@VERSION@"), QLatin1String(program::kVersion));
        html.replace(QLatin1String("@HOMEPAGE@"), QLatin1String(about::kHomePage));
        return html;
    }

    // Called after Tab or Shift+Tab went from link to link.
    std::function<void()> onTab;

protected:
    bool focusNextPrevChild(bool next) override
    {
        const bool moved = QTextBrowser::focusNextPrevChild(next);
        if (moved && hasFocus() && onTab)
            onTab();
        return moved;
    }

private:
    QString m_folder;
};

// A screen reader reads the help as a document: its text line by line where the
// caret goes (arrows move it; Qt would offer the whole page as one label), and
// the link Tab reaches as a link with the focus, spoken by its words.
class LinkAccessible : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    LinkAccessible(QTextBrowser *browser, const QTextCursor &anchor) : m_browser(browser), m_anchor(anchor) {}

    bool isValid() const override { return m_browser; }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_browser ? m_browser->window()->windowHandle() : nullptr; }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(m_browser.data()); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return m_anchor.selectedText();
        if (t == QAccessible::Description)
            return QStringLiteral("Enter キーで移ります");
        return QString();
    }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override
    {
        if (!m_browser)
            return QRect();
        const QRect r = m_browser->cursorRect(m_anchor);
        return QRect(m_browser->viewport()->mapToGlobal(r.topLeft()), r.size());
    }
    QAccessible::Role role() const override { return QAccessible::Link; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        s.focusable = true;
        s.focused = m_browser && m_browser->hasFocus();
        s.linked = true;
        return s;
    }
    void *interface_cast(QAccessible::InterfaceType t) override
    {
        return t == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this) : nullptr;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    QStringList keyBindingsForAction(const QString &) const override { return {QStringLiteral("Return")}; }
    void doAction(const QString &name) override
    {
        if (name == pressAction() && m_browser) {
            m_browser->setTextCursor(m_anchor);
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QCoreApplication::sendEvent(m_browser.data(), &enter);
        }
    }

    bool sameAnchor(const QTextCursor &c) const
    {
        return c.selectionStart() == m_anchor.selectionStart() && c.selectionEnd() == m_anchor.selectionEnd();
    }

private:
    QPointer<QTextBrowser> m_browser;
    QTextCursor m_anchor;
};

class HelpAccessible : public QAccessibleWidget, public QAccessibleTextInterface
{
public:
    explicit HelpAccessible(QTextBrowser *browser) : QAccessibleWidget(browser, QAccessible::Document) {}
    ~HelpAccessible() override { forgetLink(); }

    QTextBrowser *browser() const { return static_cast<QTextBrowser *>(widget()); }

    // Tab reached a link (the cursor holds it selected): a new child, focused.
    void linkReached()
    {
        const QTextCursor cursor = browser()->textCursor();
        if (m_link && m_link->sameAnchor(cursor))
            return;
        forgetLink();
        if (!cursor.hasSelection() || cursor.charFormat().anchorHref().isEmpty())
            return;
        m_link = new LinkAccessible(browser(), cursor);
        m_linkId = QAccessible::registerAccessibleInterface(m_link);
        QAccessibleEvent focus(m_link, QAccessible::Focus);
        QAccessible::updateAccessibility(&focus);
    }
    void forgetLink()
    {
        if (m_link)
            QAccessible::deleteAccessibleInterface(m_linkId);
        m_link = nullptr;
    }
    bool onLink() const { return m_link && m_link->sameAnchor(browser()->textCursor()); }

    int childCount() const override { return onLink() ? 1 : 0; }
    QAccessibleInterface *child(int index) const override { return index == 0 && onLink() ? m_link : nullptr; }
    int indexOfChild(const QAccessibleInterface *child) const override { return child && child == m_link ? 0 : -1; }
    QAccessibleInterface *focusChild() const override { return onLink() ? m_link : nullptr; }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.readOnly = true;
        s.multiLine = true;
        s.focusable = true;
        return s;
    }
    void *interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    QString text(QAccessible::Text t) const override { return QAccessibleWidget::text(t); }
    QString text(int start, int end) const override
    {
        return browser()->document()->toPlainText().mid(start, end - start);
    }
    int characterCount() const override { return browser()->document()->characterCount() - 1; }
    int cursorPosition() const override { return browser()->textCursor().position(); }
    void setCursorPosition(int position) override
    {
        QTextCursor c = browser()->textCursor();
        c.setPosition(position);
        browser()->setTextCursor(c);
    }
    int selectionCount() const override { return browser()->textCursor().hasSelection() ? 1 : 0; }
    void selection(int index, int *start, int *end) const override
    {
        const QTextCursor c = browser()->textCursor();
        *start = *end = 0;
        if (index == 0 && c.hasSelection()) {
            *start = c.selectionStart();
            *end = c.selectionEnd();
        }
    }
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    void removeSelection(int) override { setCursorPosition(cursorPosition()); }
    void setSelection(int, int start, int end) override
    {
        QTextCursor c = browser()->textCursor();
        c.setPosition(start);
        c.setPosition(end, QTextCursor::KeepAnchor);
        browser()->setTextCursor(c);
    }
    QRect characterRect(int offset) const override
    {
        QTextCursor c(browser()->document());
        c.setPosition(std::clamp(offset, 0, characterCount()));
        const QRect r = browser()->cursorRect(c);
        return QRect(browser()->viewport()->mapToGlobal(r.topLeft()), QSize(std::max(1, r.height() / 2), r.height()));
    }
    int offsetAtPoint(const QPoint &point) const override
    {
        return browser()->cursorForPosition(browser()->viewport()->mapFromGlobal(point)).position();
    }
    void scrollToSubstring(int start, int) override
    {
        setCursorPosition(start);
        browser()->ensureCursorVisible();
    }
    QString attributes(int offset, int *start, int *end) const override
    {
        *start = offset;
        *end = offset + 1;
        return QString();
    }

    // A line is a line as shown, not a whole paragraph: Down reads on.
    QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int *start, int *end) const override
    {
        if (type != QAccessible::LineBoundary)
            return QAccessibleTextInterface::textAtOffset(offset, type, start, end);
        shownLine(offset, start, end);
        return text(*start, *end);
    }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int *start, int *end) const override
    {
        if (type != QAccessible::LineBoundary)
            return QAccessibleTextInterface::textBeforeOffset(offset, type, start, end);
        int lineStart = 0, lineEnd = 0;
        shownLine(offset, &lineStart, &lineEnd);
        if (lineStart == 0) {
            *start = *end = -1;
            return QString();
        }
        shownLine(lineStart - 1, start, end);
        return text(*start, *end);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int *start, int *end) const override
    {
        if (type != QAccessible::LineBoundary)
            return QAccessibleTextInterface::textAfterOffset(offset, type, start, end);
        int lineStart = 0, lineEnd = 0;
        shownLine(offset, &lineStart, &lineEnd);
        if (lineEnd >= characterCount()) {
            *start = *end = -1;
            return QString();
        }
        shownLine(lineEnd + 1, start, end);
        return text(*start, *end);
    }

private:
    // The line shown around `offset`, from the layout of its paragraph.
    void shownLine(int offset, int *start, int *end) const
    {
        const QTextBlock block = browser()->document()->findBlock(std::clamp(offset, 0, characterCount()));
        *start = block.position();
        *end = block.position() + std::max(0, block.length() - 1);
        const QTextLayout *layout = block.layout();
        if (!layout || layout->lineCount() == 0)
            return;
        const QTextLine line = layout->lineForTextPosition(std::clamp(offset - block.position(), 0, block.length() - 1));
        if (!line.isValid())
            return;
        *start = block.position() + line.textStart();
        *end = std::min(*start + line.textLength(), block.position() + std::max(0, block.length() - 1));
    }

    LinkAccessible *m_link = nullptr;
    QAccessible::Id m_linkId = 0;
};

// The start of the paragraph holding the anchor `name`; the top without one.
QTextCursor cursorAtAnchor(QTextDocument *document, const QString &name)
{
    if (!name.isEmpty()) {
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
            if (block.charFormat().anchorNames().contains(name))   // an anchor with no words
                return QTextCursor(block);
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                if (it.fragment().charFormat().anchorNames().contains(name))
                    return QTextCursor(block);
            }
        }
    }
    return QTextCursor(document);
}

QAccessibleInterface *helpFactory(const QString &, QObject *object)
{
    auto *browser = dynamic_cast<HelpBrowser *>(object);
    return browser ? new HelpAccessible(browser) : nullptr;
}

} // namespace

const QUrl &THelpWindow::HomePage()
{
    static const QUrl home(QStringLiteral("qrc:/help/hibisi.html"));
    return home;
}

THelpWindow::THelpWindow(HelpHost *host, const QString &programFolder, QWidget *parent)
    : QWidget(parent, Qt::Window), m_host(host)
{
    setObjectName(QStringLiteral("HelpWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("ヒビシルシ ヘルプ"));

    auto tool = [this](const char *name, const QString &text, QStyle::StandardPixmap icon) {
        auto *b = new QToolButton(this);
        b->setObjectName(QLatin1String(name));
        b->setText(text);
        b->setIcon(StandardGlyph(icon));
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setAutoRaise(true);
        return b;
    };
    btnhome = tool("btnhome", QStringLiteral("目次"), QStyle::SP_DirHomeIcon);
    btnback = tool("btnback", QStringLiteral("戻る"), QStyle::SP_ArrowBack);
    btnforward = tool("btnforward", QStringLiteral("進む"), QStyle::SP_ArrowForward);
    btnback->setToolTip(QStringLiteral("Alt+←"));
    btnforward->setToolTip(QStringLiteral("Alt+→"));

    static const bool readable = [] {
        QAccessible::installFactory(helpFactory);
        return true;
    }();
    Q_UNUSED(readable);
    HelpText = new HelpBrowser(programFolder, this);
    HelpText->setObjectName(QStringLiteral("HelpText"));
    HelpText->setAccessibleName(QStringLiteral("ヘルプの本文"));
    // The arrows move a caret through the text, which a reader follows line by
    // line; Tab still goes from link to link.
    HelpText->setTextInteractionFlags(Qt::TextBrowserInteraction | Qt::TextSelectableByKeyboard);
    auto linkReached = [this] {
        if (!QAccessible::isActive())
            return;
        if (auto *reader = dynamic_cast<HelpAccessible *>(QAccessible::queryAccessibleInterface(HelpText)))
            reader->linkReached();
    };
    connect(HelpText, &QTextEdit::cursorPositionChanged, this, linkReached);
    // Tab selects the next link without a word from Qt.
    static_cast<HelpBrowser *>(HelpText)->onTab = linkReached;
    HelpText->setOpenExternalLinks(true);   // the home page opens in the web browser
    // A clicked link stays marked as the keyboard's place, and the history keeps
    // that mark with the place the link led to: "進む" would then scroll back to
    // the link. Unmark it once the view has moved.
    auto placeMoved = [this] {
        QScrollBar *bar = HelpText->verticalScrollBar();
        const int shown = bar->value();
        // The caret goes to the heading led to, where a reader goes on reading.
        const QTextCursor heading = cursorAtAnchor(HelpText->document(), HelpText->source().fragment());
        HelpText->setTextCursor(heading);
        bar->setValue(shown);
        // Readers take the caret's move as the link's own; the text comes to them
        // as a new object with the focus, read from the caret.
        TellValueChanged(HelpText);
    };
    // A jump within the page changes the address without a sourceChanged, and
    // Qt places the cursor itself once it is done: the caret goes after that.
    auto later = [this, placeMoved] {
        if (std::exchange(m_placePending, true))
            return;
        QTimer::singleShot(0, this, [this, placeMoved] {
            m_placePending = false;
            placeMoved();
        });
    };
    connect(HelpText, &QTextBrowser::sourceChanged, this, later);
    connect(HelpText, &QTextBrowser::historyChanged, this, later);
    HelpText->setSource(HomePage());
    btnback->setEnabled(false);
    btnforward->setEnabled(false);
    // The contents are a place in the history like any other, also when the
    // page was only scrolled: back returns to where the reader was. Qt keeps no
    // new place for the address shown already, so the contents go by two
    // addresses of the same top, taken in turn.
    connect(btnhome, &QToolButton::clicked, this, [this] {
        QUrl top = HomePage();
        top.setFragment(QStringLiteral("top"));
        HelpText->setSource(HelpText->source() == top ? HomePage() : top);
    });
    connect(btnback, &QToolButton::clicked, HelpText, &QTextBrowser::backward);
    connect(btnforward, &QToolButton::clicked, HelpText, &QTextBrowser::forward);
    connect(HelpText, &QTextBrowser::backwardAvailable, btnback, &QToolButton::setEnabled);
    connect(HelpText, &QTextBrowser::forwardAvailable, btnforward, &QToolButton::setEnabled);

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(4, 2, 4, 2);
    buttons->addWidget(btnhome);
    buttons->addWidget(btnback);
    buttons->addWidget(btnforward);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(buttons);
    layout->addWidget(HelpText);
    setFocusProxy(HelpText);

    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);
    // Still open when the program ends: its place is kept all the same.
    connect(qApp, &QCoreApplication::aboutToQuit, this, &QWidget::close);

    // Where it was, on the screen, placed before it is first shown.
    m_placement = WindowPlacement(m_host->helpBounds(), QSize(200, 150), parent);
    m_placement.apply(this);
}

void THelpWindow::closeEvent(QCloseEvent *event)
{
    m_host->storeHelpBounds(m_placement.atClose(this));
    event->accept();
}

} // namespace hibi
