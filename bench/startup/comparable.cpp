// The comparable floor of the start-up benchmark: a plain Qt program that loads the libraries the client loads
// (Widgets, Network, Sql with its SQLite driver, Xml, Multimedia and MultimediaWidgets, zlib), builds a main window
// of the client's size with the same kinds of elements (toolbars with buttons, combos, edits and menus, a list view
// beside a panel of labels, edits and buttons, a bar at the bottom with a progress bar) and does the same start-up
// work: one HTTP GET of a page, waited for, and one SQLite file opened with its two tables read. None of the
// client's code is used. It runs until it is killed.
//
//   bench_startup_comparable URL DATABASE

#include <QApplication>
#include <QComboBox>
#include <QDomDocument>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMainWindow>
#include <QMediaPlayer>
#include <QMenu>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardItemModel>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVideoWidget>

#include <zlib.h>

#include <cstdio>

namespace {

// The page's text, or empty when it could not be had.
QString fetchPage(const QUrl &url)
{
    // The request is waited for in a local event loop that the reply's finished signal quits, so
    // this call returns only once the answer, or its failure, has come in.
    QNetworkAccessManager network;
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("comparable/1.0"));
    QNetworkReply *reply = network.get(request);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    // The body is read only when the reply ended without an error; any failure gives an empty
    // text, which the caller takes as no page.
    const QString text = reply->error() == QNetworkReply::NoError ? QString::fromUtf8(reply->readAll()) : QString();
    // deleteLater rather than delete: the reply is freed when an event loop next handles deferred
    // deletions, not while it is still being used here.
    reply->deleteLater();
    return text;
}

// Opens the database and reads both tables; the number of rows read, or -1.
int readDatabase(const QString &path)
{
    // Stays -1 when the file cannot be opened, goes back to -1 if either query fails, and
    // otherwise counts the rows of both tables together.
    int rows = -1;
    {
        // The connection is named, so the default connection is not taken; the inner block ends
        // the database and query handles before the count is returned.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("comparable"));
        db.setDatabaseName(path);
        if (db.open()) {
            rows = 0;
            QSqlQuery query(db);
            // One forward-only query object runs both statements; forward-only is set again before
            // each exec, because it only takes effect for the exec that follows it.
            for (const char *sql : {"SELECT * FROM HISTORY ORDER BY ID DESC", "SELECT * FROM FAVORITES"}) {
                query.setForwardOnly(true);
                if (!query.exec(QString::fromLatin1(sql)))
                    return -1;
                while (query.next()) {
                    // Every field of every row is fetched and dropped, so the values are actually
                    // read rather than the rows only stepped over.
                    for (int i = 0; i < query.record().count(); ++i)
                        query.value(i);
                    ++rows;
                }
            }
        }
    }
    return rows;
}

// Adds a tool button owned by the bar, with the caption as both text and tooltip and a standard
// icon from the bar's style; withText shows the caption beside the icon, otherwise only the icon
// shows.
QToolButton *button(QToolBar *bar, const QString &caption, QStyle::StandardPixmap icon, bool withText = false)
{
    auto *b = new QToolButton(bar);
    b->setText(caption);
    b->setToolTip(caption);
    b->setIcon(bar->style()->standardIcon(icon));
    b->setToolButtonStyle(withText ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly);
    bar->addWidget(b);
    return b;
}

// A text button whose menu holds the entries in order and opens at once on a click (InstantPopup),
// with no separate arrow to press; the menu is a child of the button.
QToolButton *menuButton(QToolBar *bar, const QString &caption, const QStringList &entries)
{
    QToolButton *b = button(bar, caption, QStyle::SP_FileDialogDetailedView, true);
    auto *menu = new QMenu(b);
    for (const QString &entry : entries)
        menu->addAction(entry);
    b->setMenu(menu);
    b->setPopupMode(QToolButton::InstantPopup);
    return b;
}

// One line of the details panel: the caption label, the editor stretched (factor 1) over the spare
// width, then the buttons at their own sizes, with no margins.
QWidget *row(QWidget *parent, const QString &caption, QWidget *editor, const QList<QWidget *> &buttons)
{
    auto *line = new QWidget(parent);
    auto *layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(caption, line));
    layout->addWidget(editor, 1);
    for (QWidget *b : buttons)
        layout->addWidget(b);
    return line;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    // The application is built before the arguments are checked; with fewer than two arguments
    // nothing else runs and the exit code is 2.
    if (argc < 3) {
        std::fprintf(stderr, "usage: bench_startup_comparable URL DATABASE\n");
        return 2;
    }
    // Both start-up tasks run before any widget is made; a failed fetch gives an empty page and a
    // failed read gives -1 rows, and neither stops the program.
    const QString page = fetchPage(QUrl(QString::fromLocal8Bit(argv[1])));
    const int rows = readDatabase(QString::fromLocal8Bit(argv[2]));
    // The modules the client links and loads at start, without using them more than it does then.
    const QDomDocument document;
    // The class names come from staticMetaObject, which needs the multimedia libraries' symbols
    // without making a player or a video widget; zlibVersion is a real call into zlib.
    const char *linked[] = {QMediaPlayer::staticMetaObject.className(), QVideoWidget::staticMetaObject.className(),
                            zlibVersion()};
    Q_UNUSED(document);
    Q_UNUSED(linked);

    QMainWindow window;
    // The title shows the row count, so the database read is used; it reads -1 when the read
    // failed.
    window.setWindowTitle(QStringLiteral("Comparable   %1 rows").arg(rows));
    // The same 747 by 551 that the bare window uses.
    window.resize(747, 551);

    auto *menu = window.addToolBar(QStringLiteral("Menu"));
    auto *category = new QComboBox(menu);
    category->addItem(QStringLiteral("(Select Category)"));
    for (int i = 1; i <= 12; ++i)
        category->addItem(QStringLiteral("Category %1").arg(i));
    category->setMinimumWidth(180);
    menu->addWidget(category);
    menu->addWidget(new QLabel(QStringLiteral("Search Text:"), menu));
    menu->addWidget(new QLineEdit(menu));
    button(menu, QStringLiteral("Search"), QStyle::SP_FileDialogContentsView, true);
    // Stop is built like the other buttons but hidden, so it is made yet not shown.
    button(menu, QStringLiteral("Stop"), QStyle::SP_BrowserStop, true)->setVisible(false);
    auto *setting = window.addToolBar(QStringLiteral("Setting"));
    button(setting, QStringLiteral("Settings"), QStyle::SP_FileDialogInfoView);
    button(setting, QStringLiteral("Always On Top"), QStyle::SP_TitleBarShadeButton)->setCheckable(true);
    button(setting, QStringLiteral("Info"), QStyle::SP_MessageBoxInformation)->setCheckable(true);
    button(setting, QStringLiteral("Donate"), QStyle::SP_DialogYesButton, true);
    // The toolbars added after the break start a second row.
    window.addToolBarBreak();
    auto *rss = window.addToolBar(QStringLiteral("RSS"));
    menuButton(rss, QStringLiteral("Help"), {"Help", "Version Check", "About", "Clear History"});
    button(rss, QStringLiteral("Favorites"), QStyle::SP_DirHomeIcon, true);
    button(rss, QStringLiteral("Open FLV"), QStyle::SP_DialogOpenButton, true);
    button(rss, QStringLiteral("History"), QStyle::SP_FileDialogBack);
    menuButton(rss, QStringLiteral("Videos"), {"Today", "This Week", "This Month", "All Time", "Featured Videos"});
    auto *other = window.addToolBar(QStringLiteral("Other"));
    other->addWidget(new QLineEdit(QStringLiteral("varnelo"), other));
    menuButton(other, QStringLiteral("Extra"), {"Profile", "Favorite Videos", "Friends", "Uploaded Videos"});
    menuButton(other, QStringLiteral("RSS"), {"Recently Added", "Recently Featured", "Top Favorites", "Top Rated"});
    menuButton(other, QStringLiteral("View Type"),
               {"Thumbnail", "List", "Icon", "Film Strip", "Small Icon", "Report", "Tile"});
    // Made by hand and then placed, because addToolBar with only a title would put it in the top
    // area.
    auto *bottom = new QToolBar(QStringLiteral("Bottom"), &window);
    window.addToolBar(Qt::BottomToolBarArea, bottom);
    bottom->addWidget(new QLabel(QStringLiteral("Finded"), bottom));
    bottom->addWidget(new QLabel(QStringLiteral("Double Click to View Videos"), bottom));
    auto *progress = new QProgressBar(bottom);
    progress->setValue(0);
    bottom->addWidget(progress);

    auto *central = new QWidget(&window);
    auto *layout = new QHBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *list = new QListView(central);
    // Icon mode on a 115 by 130 grid; the model, owned by the list, stays empty, so the list has
    // no items to paint.
    list->setViewMode(QListView::IconMode);
    list->setGridSize(QSize(115, 130));
    auto *model = new QStandardItemModel(list);
    list->setModel(model);
    layout->addWidget(list, 1);

    auto *panel = new QWidget(central);
    // The fixed width keeps the panel at 235 pixels, and the list's stretch factor of 1 gives the
    // list all the width that is left.
    panel->setFixedWidth(235);
    auto *details = new QVBoxLayout(panel);
    auto *picture = new QLabel(panel);
    picture->setFixedHeight(159);
    picture->setPixmap(panel->style()->standardPixmap(QStyle::SP_DesktopIcon));
    details->addWidget(picture);
    for (const char *caption : {"Title", "Lenght", "Rating / Rate Count", "Upload Time", "Views"}) {
        auto *label = new QLabel(QString::fromLatin1(caption), panel);
        label->setWordWrap(true);
        details->addWidget(label);
    }
    auto *description = new QLabel(QStringLiteral("Description"), panel);
    description->setWordWrap(true);
    // Stretch 1 lets the description take the column's spare height, which keeps the rows added
    // after it at the bottom.
    details->addWidget(description, 1);
    // Icon-only tool buttons made as children of the panel; row then moves them into its line's
    // layout, which gives them that line as parent.
    const auto small = [panel](QStyle::StandardPixmap icon) {
        auto *b = new QToolButton(panel);
        b->setIcon(panel->style()->standardIcon(icon));
        return b;
    };
    details->addWidget(row(panel, QStringLiteral("Author"), new QLineEdit(panel),
                           {small(QStyle::SP_FileDialogInfoView), small(QStyle::SP_FileDialogListView)}));
    auto *tags = new QComboBox(panel);
    tags->setEditable(true);
    details->addWidget(row(panel, QStringLiteral("Tags"), tags,
                           {small(QStyle::SP_FileDialogContentsView), small(QStyle::SP_FileLinkIcon)}));
    details->addWidget(row(panel, QStringLiteral("Embed"), new QLineEdit(panel), {small(QStyle::SP_DialogSaveButton)}));
    auto *buttons = new QWidget(panel);
    auto *buttonRow = new QHBoxLayout(buttons);
    buttonRow->setContentsMargins(0, 0, 0, 0);
    for (const char *caption : {"Favorite", "Download", "Comments"})
        buttonRow->addWidget(new QPushButton(QString::fromLatin1(caption), buttons));
    details->addWidget(buttons);
    layout->addWidget(panel);
    window.setCentralWidget(central);
    // Only the first 40 characters of the page become the tooltip, which uses the fetched text; an
    // empty page gives no tooltip.
    window.setToolTip(page.left(40));

    // show only asks for the window to be mapped; its first frame is painted once exec runs the
    // event loop.
    window.show();
    return QApplication::exec();
}
