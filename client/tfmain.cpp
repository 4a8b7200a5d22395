/*
 * Builds and runs the client's main window. The constructor creates the bars and the details
 * panel, the helper objects and the two datasets, and wires every command to its handler. Only
 * then, with all widgets in place, does it run FormCreate to fetch the start-up page and open the
 * database. Each handler runs inside platform::ui::guarded and receives its sender as a QObject
 * pointer. The window's list state is handed to the list fills as one context, built once in the
 * constructor.
 */
#include "client/tfmain.h"

#include "client/list/resultlistfilltarget.h"
#include "client/pictures/artwork.h"
#include "client/pictures/glyphs.h"
#include "client/service/connectionstring.h"
#include "client/service/geturltext.h"
#include "client/service/listfill.h"
#include "client/service/searchcategory.h"
#include "client/service/startuppage.h"
#include "client/windows/tfsettings.h"
#include "client/windows/windowstyle.h"
#include "platform/net/download/downloader.h"
#include "platform/net/navigator.h"
#include "platform/shell/browser.h"
#include "platform/ui/application.h"
#include "platform/ui/bar.h"
#include "platform/ui/barbutton.h"
#include "platform/ui/combobox.h"
#include "platform/ui/download/progressbar.h"
#include "platform/ui/download/statustext.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/framepacer.h"
#include "platform/ui/glyphbutton.h"
#include "platform/ui/guard.h"
#include "platform/ui/listview/listview.h"
#include "platform/ui/picture.h"
#include "platform/ui/plaintext.h"
#include "platform/ui/progressitem.h"
#include "platform/ui/textbox.h"
#include "platform/ui/waitingwindow.h"

#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace client {

// The global main window; the destructor clears it only while it still points at the window being
// destroyed, so another window's pointer is left alone.
TfMain *fMain = nullptr;

using pictures::Glyph;
using pictures::glyph;
using platform::ui::Bar;
using platform::ui::BarButton;
using platform::ui::addMenuItem;
using platform::ui::addSubMenu;
using platform::ui::plainLabel;

namespace {

// The current video before any item is clicked; the comments button sends it then.
const QString DefaultVideoId = QStringLiteral("kL1p0raV1d0");
// Set on every bar that createBars adds before the bottom one.
constexpr int TopBarHeight = 28;
// The panel starts at 235 wide; the Info button then switches it between 240 and 0, so 235 holds
// only until that button's first click.
constexpr int PanelStartWidth = 235;
constexpr int PanelShownWidth = 240;
// The details panel's inner rows, and its bottom row of commands.
constexpr int RowHeight = 22;
constexpr int CommandHeight = 25;

// A menu entry whose hint is its caption, as every menu entry's is.
QAction *entry(QMenu *menu, const char *name, const char *caption)
{
    // Both texts must be Latin-1, since each is read with fromLatin1.
    return addMenuItem(menu, QString::fromLatin1(name), QString::fromLatin1(caption), QString::fromLatin1(caption));
}

QLabel *wrappedLabel(const QString &name, const QString &caption, QWidget *parent)
{
    QLabel *label = plainLabel(caption, parent);
    label->setObjectName(name);
    // Word wrap lets a long video text grow the label downward instead of widening the fixed-width
    // panel.
    label->setWordWrap(true);
    return label;
}

QPushButton *panelButton(const QString &name, const QString &caption, const QString &hint, Glyph picture,
                         QWidget *parent)
{
    auto *button = new platform::ui::GlyphButton(glyph(picture), caption, parent);
    button->setObjectName(name);
    button->setToolTip(hint);
    button->setAutoDefault(false);
    // An icon-only button gets a fixed 25 by 21 size, as every row button of the details panel
    // does; with auto-default off it never becomes the default button.
    if (caption.isEmpty())
        button->setFixedSize(25, 21);
    return button;
}

} // namespace

TfMain::TfMain(const service::ClientSettings &settings, const QString &appPath, QWidget *parent)
    : QMainWindow(parent), AppPath(appPath.isEmpty() ? programFolder() : appPath), Settings(settings)
{
    setObjectName(QStringLiteral("fMain"));
    setWindowTitle(QStringLiteral("Klipora   :-)    1.0"));
    setWindowIcon(pictures::programIcon());
    setFont(windows::windowFont());
    resize(747, 551);
    windows::centreOnScreen(*this);

    // Both builders must run before anything below, because the download displays, the fill target
    // and the command wiring all use the widgets they create.
    createBars();
    createDetailsPanel();

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->hide();
    Web1 = new platform::net::Navigator(this);
    Web1->setObjectName(QStringLiteral("Web1"));
    Down1 = new platform::net::download::Downloader(this);
    Down1->setObjectName(QStringLiteral("Down1"));
    // Both displays were made in createBars; here they are tied to the downloader so that they
    // follow its transfers.
    clProgressBar1->setInternetControl(Down1);
    lbdownstatus->setInternetControl(Down1);

    // Both datasets share the DB connection but stay closed until openDatabase. Favorites get an
    // explicit query, while history gets only its table and an ID DESC order.
    tfav.setConnection(&DB);
    tfav.setCommandText(QStringLiteral("SELECT  * FROM [FAVORITES]"));
    tfav.KFrom = QStringLiteral("FAVORITES");
    tfav.KLogTut = false;
    thist.setConnection(&DB);
    thist.KFrom = QStringLiteral("HISTORY");
    thist.KOrder = QStringLiteral("ID DESC");
    thist.KLogTut = false;

    // Every handler captures widget pointers set by the builders, so the wiring cannot come
    // earlier.
    connectCommands();
    setUpList();
    // Owned by the window; the fills hold it, and the wait watch below tells it of the waits.
    auto *pacer = new platform::ui::FramePacer(*this);
    // Takes the list, the progress item and the Search and Stop buttons from the builders, so it
    // can only be created here.
    m_fillTarget = std::make_unique<list::ResultListFillTarget>(*pacer, *lv, *pb, *btnsearch, *btndur);
    // One context for every list fill: the fill target together with the window's list document,
    // request numbering, stop flag, list mode, thumbnail flag and program folder. Being const, its
    // members cannot be reassigned through it.
    m_fill = std::make_unique<const service::FillContext>(
        service::FillContext{*m_fillTarget, xmldoc, ListRequests, StopFlag, ListMode, SearchThumbs, AppPath});

    // FormCreate runs here, after every widget and dataset is set up and before the window is
    // shown; guard reports a failure in it instead of letting it end the construction.
    platform::ui::guard([this] { FormCreate(this); });

    // From here on a transfer that blocks the window keeps it painted, and "Stop" or closing the window ends it
    // (the start-up page above is fetched before the window is shown: there is nothing to paint or to stop yet).
    new platform::ui::WaitingWindow(*this, *btndur, pacer); // owned by the window
}

TfMain::~TfMain()
{
    if (fMain == this)
        fMain = nullptr;
}

QString TfMain::programFolder()
{
    return QCoreApplication::applicationDirPath() + QLatin1Char('/');
}

void TfMain::createBars()
{
    // The manager is created first; the bars are added to it in order, and that order decides
    // which bars the height loop below reaches.
    Bar1 = new platform::ui::BarManager(*this);

    Bar *menu = Bar1->addBar(QStringLiteral("Menu"), Qt::TopToolBarArea);
    cxcat = new platform::ui::ComboBox(menu);
    cxcat->setObjectName(QStringLiteral("cxcat"));
    cxcat->setAccessibleName(QStringLiteral("Category"));
    cxcat->setToolTip(QStringLiteral("Search Category"));
    cxcat->setFixedWidth(180);
    const QString noCategory = QString::fromLatin1(service::noCategoryText);
    // The no-category entry comes first and is also the starting text, so a search made before any
    // choice goes by tag only, since categoryIdOf gives nothing for that entry.
    cxcat->appendItems(QStringList{noCategory} + service::categoryItems());
    cxcat->setText(noCategory);
    menu->addControl(cxcat);
    const QString searchTextCaption = QStringLiteral("Search Text:");
    // A disabled, unnamed button serves as the caption in front of the search box.
    menu->addButton(QString(), searchTextCaption, searchTextCaption)->setEnabled(false);
    cxsearch = new platform::ui::TextBox(menu);
    cxsearch->setObjectName(QStringLiteral("cxsearch"));
    cxsearch->setFixedWidth(200);
    menu->addControl(cxsearch);
    btnsearch = menu->addButton(QStringLiteral("btnsearch"), QStringLiteral("Search"), QStringLiteral("Search"),
                                glyph(Glyph::Search), BarButton::PaintStyle::CaptionGlyph);
    btndur = menu->addButton(QStringLiteral("btndur"), QStringLiteral("Stop"), QStringLiteral("Stop"),
                             glyph(Glyph::Stop), BarButton::PaintStyle::CaptionGlyph);
    // Hidden at start; the same button is handed to the fill target and to the wait watch in the
    // constructor.
    btndur->setItemVisible(false);

    Bar *setting = Bar1->addBar(QStringLiteral("Setting"), Qt::TopToolBarArea);
    dxBarButton1 = setting->addButton(QStringLiteral("dxBarButton1"), QStringLiteral("Settings"),
                                      QStringLiteral("Settings"), glyph(Glyph::Settings));
    btntop = setting->addButton(QStringLiteral("btntop"), QStringLiteral("Allways On Top"),
                                QStringLiteral("Allways On Top"), glyph(Glyph::StayOnTop));
    // Starts raised, matching a window without the stays-on-top flag; btntopClick keeps the two in
    // step.
    btntop->setLowered(false);
    dxinfo = setting->addButton(QStringLiteral("dxinfo"), QStringLiteral("Info"), QStringLiteral("Video Info"),
                                glyph(Glyph::Info));
    // Starts lowered, matching the details panel, which starts visible at PanelStartWidth.
    dxinfo->setLowered(true);
    dxBarButton33 = setting->addButton(QStringLiteral("dxBarButton33"), QStringLiteral("Donate"),
                                       QStringLiteral("Donate"), glyph(Glyph::Donate),
                                       BarButton::PaintStyle::CaptionGlyph);

    Bar *rss = Bar1->addBar(QStringLiteral("RSS"), Qt::TopToolBarArea, true);
    QMenu *help = rss->addSubMenu(QStringLiteral("Help"));
    dxBarButton34 = entry(help, "dxBarButton34", "Help");
    dxBarButton36 = entry(help, "dxBarButton36", "Version Check");
    dxBarButton37 = entry(help, "dxBarButton37", "About");
    dxBarButton38 = entry(help, "dxBarButton38", "Clear History");
    dxBarButton26 = rss->addButton(QStringLiteral("dxBarButton26"), QStringLiteral("Favorites"),
                                   QStringLiteral("Favorites"), glyph(Glyph::Favorites),
                                   BarButton::PaintStyle::CaptionGlyph);
    btnflv = rss->addButton(QStringLiteral("btnflv"), QStringLiteral("Open FLV"), QStringLiteral("Open FLV"),
                            glyph(Glyph::OpenFile), BarButton::PaintStyle::CaptionGlyph);
    btnHistory = rss->addButton(QStringLiteral("btnHistory"), QStringLiteral("History"),
                                QStringLiteral("Video History"), glyph(Glyph::History));
    QMenu *videos = rss->addSubMenu(QStringLiteral("Videos"));
    QMenu *popular = addSubMenu(videos, QStringLiteral("Popular Videos"));
    dxBarButton17 = entry(popular, "dxBarButton17", "Today");
    dxBarButton18 = entry(popular, "dxBarButton18", "This Week");
    dxBarButton19 = entry(popular, "dxBarButton19", "This Month");
    dxBarButton20 = entry(popular, "dxBarButton20", "All Time");
    dxBarButton21 = entry(videos, "dxBarButton21", "Features Videos");

    Bar *other = Bar1->addBar(QStringLiteral("Other"), Qt::TopToolBarArea);
    cxuser = new platform::ui::TextBox(other);
    cxuser->setObjectName(QStringLiteral("cxuser"));
    cxuser->setFixedWidth(100);
    cxuser->setText(QStringLiteral("varnelo"));
    other->addControl(cxuser);
    QMenu *extra = other->addSubMenu(QStringLiteral("Extra"), QStringLiteral("dxBarSubItem8"));
    dxBarButton22 = entry(extra, "dxBarButton22", "Profile");
    dxBarButton23 = entry(extra, "dxBarButton23", "Favorite Videos");
    dxBarButton24 = entry(extra, "dxBarButton24", "Friends");
    dxBarButton25 = entry(extra, "dxBarButton25", "Uploaded Videos");
    QMenu *feeds = other->addSubMenu(QStringLiteral("RSS"));
    QMenu *video = addSubMenu(feeds, QStringLiteral("Video"));
    dxBarButton4 = entry(video, "dxBarButton4", "Recently Added");
    dxBarButton5 = entry(video, "dxBarButton5", "Recently Featured");
    dxBarButton6 = entry(video, "dxBarButton6", "Top Favorites");
    dxBarButton7 = entry(video, "dxBarButton7", "Top Rated");
    QMenu *viewed = addSubMenu(feeds, QStringLiteral("Most Viewed Videos"));
    dxBarButton9 = entry(viewed, "dxBarButton9", "Today");
    dxBarButton10 = entry(viewed, "dxBarButton10", "This Week");
    dxBarButton11 = entry(viewed, "dxBarButton11", "This Month");
    dxBarButton12 = entry(viewed, "dxBarButton12", "All Time");
    QMenu *discussed = addSubMenu(feeds, QStringLiteral("Most Discussed Videos"));
    dxBarButton13 = entry(discussed, "dxBarButton13", "Today");
    dxBarButton14 = entry(discussed, "dxBarButton14", "This Week");
    dxBarButton15 = entry(discussed, "dxBarButton15", "This Month");
    QMenu *viewType = other->addSubMenu(QStringLiteral("View Type"));
    dxBarButton27 = entry(viewType, "dxBarButton27", "Thumbnail");
    dxBarButton28 = entry(viewType, "dxBarButton28", "List");
    dxBarButton29 = entry(viewType, "dxBarButton29", "Icon");
    dxBarButton2 = entry(viewType, "dxBarButton2", "Film Strip");
    dxBarButton3 = entry(viewType, "dxBarButton3", "Small Icon");
    dxBarButton8 = entry(viewType, "dxBarButton8", "Report");
    dxBarButton16 = entry(viewType, "dxBarButton16", "Tile");

    Bar *friendBar = Bar1->addBar(QStringLiteral("Friend"), Qt::TopToolBarArea, true);
    cxFriend = new platform::ui::ComboBox(friendBar);
    cxFriend->setObjectName(QStringLiteral("cxFriend"));
    cxFriend->setFixedWidth(347);
    friendBar->addControl(cxFriend);
    dxBarButton31 = friendBar->addButton(QStringLiteral("dxBarButton31"), QStringLiteral("User Profile"),
                                         QStringLiteral("User Profile"), glyph(Glyph::UserProfile));
    // The user may close the friend bar, and it starts hidden; nothing in the constructor shows it
    // again.
    friendBar->setUserClosable(true);
    friendBar->hide();

    // Runs before the bottom bar is added, so only the top bars get TopBarHeight.
    for (int i = 0; i < Bar1->count(); ++i)
        Bar1->bar(i)->setFixedHeight(TopBarHeight);

    Bar *bottom = Bar1->addBar(QStringLiteral("Bottom"), Qt::BottomToolBarArea);
    pb = new platform::ui::ProgressItem(bottom);
    pb->setObjectName(QStringLiteral("pb"));
    pb->setCaption(QStringLiteral("Finded"));
    pb->setToolTip(QStringLiteral("Finded"));
    bottom->addControl(pb);
    const QString doubleClickCaption = QStringLiteral("Double Click to View Videos");
    // Another disabled button, used as a fixed hint in the bottom bar.
    bottom->addButton(QString(), doubleClickCaption, doubleClickCaption)->setEnabled(false);
    clProgressBar1 = new platform::ui::download::ProgressBar(bottom);
    clProgressBar1->setObjectName(QStringLiteral("clProgressBar1"));
    clProgressBar1->setFixedSize(164, 19);
    clProgressBar1->setProgressSplit(50);
    bottom->addControl(clProgressBar1);
    lbdownstatus = new platform::ui::download::StatusText(bottom);
    lbdownstatus->setObjectName(QStringLiteral("lbdownstatus"));
    bottom->addControl(lbdownstatus);
    bottom->addButton(QString(), QString(), QString());
}

void TfMain::createDetailsPanel()
{
    auto *client = new QWidget(this);
    auto *clientLayout = new QHBoxLayout(client);
    clientLayout->setContentsMargins(0, 0, 0, 0);
    clientLayout->setSpacing(0);
    setCentralWidget(client);

    lv = new platform::ui::listview::ListView(client);
    lv->setObjectName(QStringLiteral("lv"));
    // The list and the panel share one row; the list's stretch of 1 gives it all the width that
    // the fixed-width panel leaves.
    clientLayout->addWidget(lv, 1);

    pnlinfo = new QFrame(client);
    pnlinfo->setObjectName(QStringLiteral("pnlinfo"));
    pnlinfo->setFrameShape(QFrame::StyledPanel);
    pnlinfo->setFixedWidth(PanelStartWidth);
    clientLayout->addWidget(pnlinfo);
    auto *panelLayout = new QVBoxLayout(pnlinfo);
    panelLayout->setContentsMargins(2, 2, 2, 2);
    panelLayout->setSpacing(2);

    cxthumb = new platform::ui::Picture(pnlinfo);
    cxthumb->setObjectName(QStringLiteral("cxthumb"));
    cxthumb->setFixedHeight(159);
    cxthumb->setPixmap(pictures::detailsPicture());
    panelLayout->addWidget(cxthumb);

    lbtitle = wrappedLabel(QStringLiteral("lbtitle"), QStringLiteral("Title"), pnlinfo);
    lblenght = wrappedLabel(QStringLiteral("lblenght"), QStringLiteral("Lenght"), pnlinfo);
    lbrate = wrappedLabel(QStringLiteral("lbrate"), QStringLiteral("Rating / Rate Count"), pnlinfo);
    lbdate = wrappedLabel(QStringLiteral("lbdate"), QStringLiteral("Upload Time"), pnlinfo);
    lbview = wrappedLabel(QStringLiteral("lbview"), QStringLiteral("Views"), pnlinfo);
    lbdesc = wrappedLabel(QStringLiteral("lbdesc"), QStringLiteral("Description"), pnlinfo);
    lbdesc->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The ignored size policy keeps a long description from asking for more room, so the label
    // takes only the height left over and the panel keeps its width.
    lbdesc->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    for (QLabel *label : {lbtitle, lblenght, lbrate, lbdate, lbview})
        panelLayout->addWidget(label);
    // Only the description stretches; it takes the height that the picture, the five labels and
    // the command panel leave.
    panelLayout->addWidget(lbdesc, 1);

    RzPanel1 = new QFrame(pnlinfo);
    RzPanel1->setObjectName(QStringLiteral("RzPanel1"));
    // With margins of 2, three rows of 22, the command row of 25 and spacing of 2, the rows use
    // about 101 of the 105 pixels. The empty row 4 stretches to take the rest.
    RzPanel1->setFixedHeight(105);
    panelLayout->addWidget(RzPanel1);
    // Rows of 22 pixels two apart put the bottom row's buttons 74 from the panel's top, 25 high.
    auto *rows = new QGridLayout(RzPanel1);
    rows->setContentsMargins(2, 2, 2, 2);
    rows->setHorizontalSpacing(2);
    rows->setVerticalSpacing(2);
    // Column 1, which holds the boxes, takes all spare width, so the buttons stay at the right
    // edge.
    rows->setColumnStretch(1, 1);
    rows->setRowStretch(4, 1);
    // A label, its box, and one or two buttons at the right; the box takes the place of a missing first one.
    const auto placeRow = [rows](int row, QWidget *label, QWidget *box, QWidget *first, QWidget *second) {
        label->setFixedHeight(RowHeight);
        box->setFixedHeight(RowHeight);
        rows->addWidget(label, row, 0);
        rows->addWidget(box, row, 1, 1, first ? 1 : 2);
        if (first)
            rows->addWidget(first, row, 2);
        rows->addWidget(second, row, 3);
    };

    Label1 = plainLabel(QStringLiteral("Author"), RzPanel1);
    Label1->setObjectName(QStringLiteral("Label1"));
    cxauth = new platform::ui::TextBox(RzPanel1);
    cxauth->setObjectName(QStringLiteral("cxauth"));
    btnuserinfo = panelButton(QStringLiteral("btnuserinfo"), QString(), QStringLiteral("Author Informations"),
                              Glyph::AuthorInfo, RzPanel1);
    btnuservideo = panelButton(QStringLiteral("btnuservideo"), QString(), QStringLiteral("Authors Other Videos"),
                               Glyph::AuthorVideos, RzPanel1);
    placeRow(0, Label1, cxauth, btnuserinfo, btnuservideo);

    Label3 = plainLabel(QStringLiteral("Tags"), RzPanel1);
    Label3->setObjectName(QStringLiteral("Label3"));
    cxtag = new platform::ui::ComboBox(RzPanel1);
    cxtag->setObjectName(QStringLiteral("cxtag"));
    cxtag->setMinimumWidth(10);
    // With this policy and a minimum width of 10, long tags do not widen the box and push the
    // row's buttons out of the panel.
    cxtag->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    btntagsearch = panelButton(QStringLiteral("btntagsearch"), QString(), QStringLiteral("Search by Tag"),
                               Glyph::TagSearch, RzPanel1);
    btnrel = panelButton(QStringLiteral("btnrel"), QString(), QStringLiteral("Find Related"), Glyph::Related, RzPanel1);
    placeRow(1, Label3, cxtag, btntagsearch, btnrel);

    Label4 = plainLabel(QStringLiteral("Embed"), RzPanel1);
    Label4->setObjectName(QStringLiteral("Label4"));
    cxEmbed = new platform::ui::TextBox(RzPanel1);
    cxEmbed->setObjectName(QStringLiteral("cxEmbed"));
    btnembed = panelButton(QStringLiteral("btnembed"), QString(), QStringLiteral("Copy to Clipboard"), Glyph::Copy,
                           RzPanel1);
    placeRow(2, Label4, cxEmbed, nullptr, btnembed);

    // Favorite and Download share the room left of 120; Comments takes the rest and widens with the panel.
    // Comments keeps its room while hidden, so that a video without comments moves no button under the mouse.
    auto *buttons = new QHBoxLayout();
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(2);
    btnFav = panelButton(QStringLiteral("btnFav"), QStringLiteral("Favorite"), QStringLiteral("Add to Favorites"),
                         Glyph::AddFavorite, RzPanel1);
    btndown = panelButton(QStringLiteral("btndown"), QStringLiteral("Download"), QStringLiteral("Download Video"),
                          Glyph::Download, RzPanel1);
    btncomment = panelButton(QStringLiteral("btncomment"), QStringLiteral("Comments"),
                             QStringLiteral("Comments About Video"), Glyph::Comments, RzPanel1);
    btnFav->setFixedSize(57, CommandHeight);
    btndown->setFixedSize(57, CommandHeight);
    btncomment->setFixedHeight(CommandHeight);
    QSizePolicy commentsPolicy = btncomment->sizePolicy();
    commentsPolicy.setRetainSizeWhenHidden(true);
    btncomment->setSizePolicy(commentsPolicy);
    buttons->addWidget(btnFav);
    buttons->addWidget(btndown);
    buttons->addWidget(btncomment, 1);
    // The command row spans all four columns of row 3.
    rows->addLayout(buttons, 3, 0, 1, 4);
}

void TfMain::connectCommands()
{
    using platform::ui::guarded;
    using Handler = void (TfMain::*)(QObject *);
    // Each command runs inside guarded and gets its button or action as the sender; because this
    // is the context object, every connection ends with the window.
    const auto onClick = [this](QAbstractButton *button, Handler handler) {
        connect(button, &QAbstractButton::clicked, this,
                guarded([this, button, handler](bool) { (this->*handler)(button); }));
    };
    const auto onTrigger = [this](QAction *action, Handler handler) {
        connect(action, &QAction::triggered, this,
                guarded([this, action, handler](bool) { (this->*handler)(action); }));
    };

    onClick(btnsearch, &TfMain::btnsearchClick);
    onClick(btndur, &TfMain::btndurClick);
    connect(cxsearch, &platform::ui::TextBox::keyDown, this,
            guarded([this](int key, Qt::KeyboardModifiers shift) { cxsearchKeyDown(cxsearch, key, shift); }));
    onClick(dxBarButton1, &TfMain::dxBarButton1Click);
    onClick(btntop, &TfMain::btntopClick);
    onClick(dxinfo, &TfMain::dxinfoClick);
    onClick(dxBarButton33, &TfMain::dxBarButton33Click);
    onTrigger(dxBarButton34, &TfMain::dxBarButton34Click);
    onTrigger(dxBarButton36, &TfMain::dxBarButton36Click);
    onTrigger(dxBarButton37, &TfMain::dxBarButton37Click);
    onTrigger(dxBarButton38, &TfMain::dxBarButton38Click);
    onClick(dxBarButton26, &TfMain::dxBarButton26Click);
    onClick(btnflv, &TfMain::btnflvClick);
    onClick(btnHistory, &TfMain::btnHistoryClick);
    onTrigger(dxBarButton17, &TfMain::dxBarButton17Click);
    onTrigger(dxBarButton18, &TfMain::dxBarButton18Click);
    onTrigger(dxBarButton19, &TfMain::dxBarButton19Click);
    onTrigger(dxBarButton20, &TfMain::dxBarButton20Click);
    onTrigger(dxBarButton21, &TfMain::dxBarButton21Click);
    onTrigger(dxBarButton22, &TfMain::dxBarButton22Click);
    onTrigger(dxBarButton23, &TfMain::dxBarButton23Click);
    onTrigger(dxBarButton24, &TfMain::dxBarButton24Click);
    onTrigger(dxBarButton25, &TfMain::dxBarButton25Click);
    onTrigger(dxBarButton4, &TfMain::dxBarButton4Click);
    onTrigger(dxBarButton5, &TfMain::dxBarButton5Click);
    onTrigger(dxBarButton6, &TfMain::dxBarButton6Click);
    onTrigger(dxBarButton7, &TfMain::dxBarButton7Click);
    onTrigger(dxBarButton9, &TfMain::dxBarButton9Click);
    onTrigger(dxBarButton10, &TfMain::dxBarButton10Click);
    onTrigger(dxBarButton11, &TfMain::dxBarButton11Click);
    onTrigger(dxBarButton12, &TfMain::dxBarButton12Click);
    onTrigger(dxBarButton13, &TfMain::dxBarButton13Click);
    onTrigger(dxBarButton14, &TfMain::dxBarButton14Click);
    onTrigger(dxBarButton15, &TfMain::dxBarButton15Click);
    onTrigger(dxBarButton27, &TfMain::dxBarButton27Click);
    onTrigger(dxBarButton28, &TfMain::dxBarButton28Click);
    onTrigger(dxBarButton29, &TfMain::dxBarButton29Click);
    onTrigger(dxBarButton2, &TfMain::dxBarButton2Click);
    onTrigger(dxBarButton3, &TfMain::dxBarButton3Click);
    onTrigger(dxBarButton8, &TfMain::dxBarButton8Click);
    onTrigger(dxBarButton16, &TfMain::dxBarButton16Click);
    // The friend combo and the picture emit signals without a checked flag, so their handlers are
    // called directly inside guarded.
    connect(cxFriend, &platform::ui::ComboBox::changed, this, guarded([this] { cxFriendChange(cxFriend); }));
    onClick(dxBarButton31, &TfMain::dxBarButton31Click);

    connect(cxthumb, &platform::ui::Picture::clicked, this, guarded([this] { cxthumbClick(cxthumb); }));
    onClick(btnuserinfo, &TfMain::btnuserinfoClick);
    onClick(btnuservideo, &TfMain::btnuservideoClick);
    onClick(btntagsearch, &TfMain::btntagsearchClick);
    onClick(btnrel, &TfMain::btnrelClick);
    onClick(btnembed, &TfMain::btnembedClick);
    onClick(btnFav, &TfMain::btnFavClick);
    onClick(btndown, &TfMain::btndownClick);
    onClick(btncomment, &TfMain::btncommentClick);
}

void TfMain::FormCreate(QObject *)
{
    // Start values: the default video for the comments button, list mode 0, thumbnails on and no
    // page base.
    CurrentVid = DefaultVideoId;
    ListMode = 0;
    SearchThumbs = true;
    SiteBase.clear();

    // Fetched before the window is shown. A page with fewer than two lines leaves SiteBase empty,
    // and videoPageAddress then opens the service's watch page instead.
    SiteBase = service::siteBaseFromPage(service::GetUrlText(QStringLiteral("http://") + Settings.siteHost
                                           + QStringLiteral("/klipora/navigate.asp")));

    // A database that cannot be opened is reported, and the window opens all the same with its datasets
    // closed; the commands that need them then fail with the data layer's messages.
    platform::ui::guard([this] { openDatabase(); });
}

void TfMain::openDatabase()
{
    // Disconnecting first means the connection opens with the new string. The datasets are opened
    // only after DB connects, so a connect that throws leaves both of them closed.
    DB.setConnected(false);
    DB.setConnectionString(service::connectionString(AppPath));
    DB.setConnected(true);
    thist.Open();
    tfav.Open();
}

void TfMain::FormShow(QObject *)
{
    cxsearch->setFocus();
}

void TfMain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Spontaneous show events come from the window system, such as a restore from minimized, and
    // the re-show after a flag change is flagged by m_restyling. FormShow therefore runs only when
    // the program itself shows the window.
    if (!event->spontaneous() && !m_restyling)
        platform::ui::guard([this] { FormShow(this); });
}

void TfMain::btntopClick(QObject *)
{
    // The button's lowered state is the setting, and the window flag follows it.
    btntop->setLowered(!btntop->lowered());
    // Changing a window's flags hides it; it comes back where it was, and that is no new showing.
    const bool wasVisible = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, btntop->lowered());
    // A hidden window stays hidden; m_restyling is set only around this show so that showEvent
    // skips FormShow for it.
    if (wasVisible) {
        m_restyling = true;
        show();
        m_restyling = false;
    }
}

void TfMain::dxinfoClick(QObject *)
{
    dxinfo->setLowered(!dxinfo->lowered());
    // Lowered shows the panel at 240 and raised collapses it to 0; since the button starts
    // lowered, the first click hides the panel.
    pnlinfo->setFixedWidth(dxinfo->lowered() ? PanelShownWidth : 0);
}

void TfMain::dxBarButton1Click(QObject *)
{
    // Does nothing while no settings window exists.
    if (windows::fSettings)
        platform::ui::dialogs().showModal(*windows::fSettings);
}

void TfMain::dxBarButton33Click(QObject *)
{
    OpenInBrowser(QStringLiteral("http://") + Settings.siteHost + QStringLiteral("/donate.asp"));
}

void TfMain::dxBarButton34Click(QObject *)
{
    OpenInBrowser(QStringLiteral("http://") + Settings.siteHost + QStringLiteral("/klipora/help.asp"));
}

void TfMain::dxBarButton36Click(QObject *)
{
    OpenInBrowser(QStringLiteral("http://") + Settings.siteHost + QStringLiteral("/klipora/version.asp?ver=1_0"));
}

void TfMain::dxBarButton37Click(QObject *)
{
    OpenInBrowser(QStringLiteral("http://") + Settings.siteHost + QStringLiteral("/klipora/about.asp"));
}

void TfMain::OpenInBrowser(const QString &url)
{
    // The failure callback keeps its own copy of the address, so it still names the page even if
    // it runs after this call has returned.
    platform::shell::openInBrowser(url, this, [url] {
        platform::ui::Application::showMessage(QStringLiteral("No program could open the page ") + url);
    });
}

} // namespace client
