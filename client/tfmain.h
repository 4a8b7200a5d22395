#pragma once

#include "client/service/requestsequence.h"
#include "client/service/settings.h"
#include "client/service/video.h"
#include "dataaccess/tjordb.h"
#include "dataaccess/tjordset.h"
#include "platform/db/field.h"
#include "platform/ui/filedialog.h"
#include "platform/xml/xmldocument.h"

#include <QMainWindow>
#include <QString>

#include <functional>
#include <memory>

class QFrame;
class QLabel;
class QPainter;
class QPlainTextEdit;
class QPushButton;
class QRect;

namespace platform::ui::listview {
class ListView;
}
namespace platform::ui::download {
class ProgressBar;
class StatusText;
}
namespace platform::net {
class Navigator;
}
namespace platform::net::download {
class Downloader;
}
namespace client::service {
class FillTarget;
struct FillContext;
struct WindowRequestContext;
} // namespace client::service
namespace platform::ui {
class Bar;
class BarButton;
class BarManager;
class ComboBox;
class Picture;
class ProgressItem;
class TextBox;
} // namespace platform::ui

namespace client {

// The main window: the toolbars with every command, the result list, the details panel, and the state,
// database and documents that the commands share. Its handlers are spread over files by area
// (tfmain_*.cpp); each runs inside the event guard, so a failure it does not catch ends it and is shown
// by the application's error handler.
class TfMain : public QMainWindow
{
    Q_OBJECT

public:
    // appPath is the program folder with its trailing "/"; empty means the folder of the program file.
    explicit TfMain(const service::ClientSettings &settings, const QString &appPath = {}, QWidget *parent = nullptr);
    ~TfMain() override;

    // The folder of the program file, with its trailing "/".
    static QString programFolder();

    // State shared by the commands.
    bool StopFlag = false;       // a running request loop ends at its next test
    QString AppPath;             // base of every file name beside the program
    QString CurrentVid;          // the current video's id
    bool SearchThumbs = true;    // fetch and draw thumbnails while listing
    int ListMode = 0;            // what the list shows: 0 service results, 1 favorites, 2 history
    QString SiteBase;            // base of the pages a result opens; empty: the service's watch page

    // Hosts and developer id, read once at start.
    const service::ClientSettings Settings;

    // Bars and their items.
    platform::ui::BarManager *Bar1 = nullptr;
    platform::ui::ComboBox *cxcat = nullptr;
    platform::ui::TextBox *cxsearch = nullptr;
    platform::ui::BarButton *btnsearch = nullptr;
    platform::ui::BarButton *btndur = nullptr;
    platform::ui::BarButton *dxBarButton1 = nullptr;
    platform::ui::BarButton *btntop = nullptr;
    platform::ui::BarButton *dxinfo = nullptr;
    platform::ui::BarButton *dxBarButton33 = nullptr;
    QAction *dxBarButton34 = nullptr;
    QAction *dxBarButton36 = nullptr;
    QAction *dxBarButton37 = nullptr;
    QAction *dxBarButton38 = nullptr;
    platform::ui::BarButton *dxBarButton26 = nullptr;
    platform::ui::BarButton *btnflv = nullptr;
    platform::ui::BarButton *btnHistory = nullptr;
    QAction *dxBarButton17 = nullptr;
    QAction *dxBarButton18 = nullptr;
    QAction *dxBarButton19 = nullptr;
    QAction *dxBarButton20 = nullptr;
    QAction *dxBarButton21 = nullptr;
    platform::ui::TextBox *cxuser = nullptr;
    QAction *dxBarButton22 = nullptr;
    QAction *dxBarButton23 = nullptr;
    QAction *dxBarButton24 = nullptr;
    QAction *dxBarButton25 = nullptr;
    QAction *dxBarButton4 = nullptr;
    QAction *dxBarButton5 = nullptr;
    QAction *dxBarButton6 = nullptr;
    QAction *dxBarButton7 = nullptr;
    QAction *dxBarButton9 = nullptr;
    QAction *dxBarButton10 = nullptr;
    QAction *dxBarButton11 = nullptr;
    QAction *dxBarButton12 = nullptr;
    QAction *dxBarButton13 = nullptr;
    QAction *dxBarButton14 = nullptr;
    QAction *dxBarButton15 = nullptr;
    QAction *dxBarButton27 = nullptr;
    QAction *dxBarButton28 = nullptr;
    QAction *dxBarButton29 = nullptr;
    QAction *dxBarButton2 = nullptr;
    QAction *dxBarButton3 = nullptr;
    QAction *dxBarButton8 = nullptr;
    QAction *dxBarButton16 = nullptr;
    platform::ui::ComboBox *cxFriend = nullptr;
    platform::ui::BarButton *dxBarButton31 = nullptr;
    platform::ui::ProgressItem *pb = nullptr;
    platform::ui::download::ProgressBar *clProgressBar1 = nullptr;
    platform::ui::download::StatusText *lbdownstatus = nullptr; // why the last download failed

    // The result list and the details panel.
    platform::ui::listview::ListView *lv = nullptr;
    QFrame *pnlinfo = nullptr;
    platform::ui::Picture *cxthumb = nullptr;
    QLabel *lbtitle = nullptr;
    QLabel *lblenght = nullptr;
    QLabel *lbrate = nullptr;
    QLabel *lbdate = nullptr;
    QLabel *lbview = nullptr;
    QLabel *lbdesc = nullptr;
    QFrame *RzPanel1 = nullptr;
    QLabel *Label1 = nullptr;
    platform::ui::TextBox *cxauth = nullptr;
    QPushButton *btnuserinfo = nullptr;
    QPushButton *btnuservideo = nullptr;
    QLabel *Label3 = nullptr;
    platform::ui::ComboBox *cxtag = nullptr;
    QPushButton *btntagsearch = nullptr;
    QPushButton *btnrel = nullptr;
    QLabel *Label4 = nullptr;
    platform::ui::TextBox *cxEmbed = nullptr;
    QPushButton *btnembed = nullptr;
    QPushButton *btnFav = nullptr;
    QPushButton *btndown = nullptr;
    QPushButton *btncomment = nullptr;

    // Components without a place on screen.
    platform::xml::XmlDocument xmldoc;    // list answers, feeds, friends
    platform::xml::XmlDocument XMLDoc2;   // profile and comments
    TJORDB DB;
    TJorDSet tfav;
    TJorDSet thist;
    platform::db::Field tfavID{&tfav, QStringLiteral("ID")};
    platform::db::Field tfavTITLE{&tfav, QStringLiteral("TITLE")};
    platform::db::Field tfavVID{&tfav, QStringLiteral("VID")};
    platform::db::Field tfavHIT{&tfav, QStringLiteral("HIT")};
    platform::db::Field tfavPIC{&tfav, QStringLiteral("PIC")};
    platform::db::Field tfavIMG{&tfav, QStringLiteral("IMG")};
    platform::db::Field thistID{&thist, QStringLiteral("ID")};
    platform::db::Field thistTITLE{&thist, QStringLiteral("TITLE")};
    platform::db::Field thistVID{&thist, QStringLiteral("VID")};
    platform::db::Field thistIMG{&thist, QStringLiteral("IMG")};
    platform::db::Field thistDATE{&thist, QStringLiteral("DATE")};
    QPlainTextEdit *Memo1 = nullptr;      // invisible; holds the lines of the player page
    platform::net::Navigator *Web1 = nullptr;                // hidden: finds a video's download value
    platform::net::download::Downloader *Down1 = nullptr;    // the video download; the bar follows it
    platform::ui::FileDialog SD{platform::ui::FileDialog::Kind::Save};
    platform::ui::FileDialog Od{platform::ui::FileDialog::Kind::Open};

    // Start-up and the window's own commands (tfmain.cpp).
    void FormCreate(QObject *Sender);
    void FormShow(QObject *Sender);
    void btntopClick(QObject *Sender);
    void dxinfoClick(QObject *Sender);
    void dxBarButton1Click(QObject *Sender);
    void dxBarButton33Click(QObject *Sender);
    void dxBarButton34Click(QObject *Sender);
    void dxBarButton36Click(QObject *Sender);
    void dxBarButton37Click(QObject *Sender);
    // Opens a URL in the program registered for HTML pages and returns at once; when no program can open it,
    // a message that names it follows from the event loop.
    void OpenInBrowser(const QString &url);

    // Result list (tfmain_list.cpp).
    void Vekle(const service::Video &video);
    void lvItemThumbnailDraw(QObject *Sender, int Item, QPainter &ACanvas, const QRect &ARect, bool &DoDefault);
    void dxBarButton27Click(QObject *Sender);
    void dxBarButton28Click(QObject *Sender);
    void dxBarButton29Click(QObject *Sender);
    void dxBarButton2Click(QObject *Sender);
    void dxBarButton3Click(QObject *Sender);
    void dxBarButton8Click(QObject *Sender);
    void dxBarButton16Click(QObject *Sender);

    // List requests and the search bar (tfmain_requests.cpp).
    void Search(const QString &url);
    void VidSearch(const QString &url);
    void btnsearchClick(QObject *Sender);
    void btndurClick(QObject *Sender);
    void cxsearchKeyDown(QObject *Sender, int Key, Qt::KeyboardModifiers Shift);
    void btntagsearchClick(QObject *Sender);
    void btnrelClick(QObject *Sender);
    void btnuservideoClick(QObject *Sender);
    void dxBarButton17Click(QObject *Sender);
    void dxBarButton18Click(QObject *Sender);
    void dxBarButton19Click(QObject *Sender);
    void dxBarButton20Click(QObject *Sender);
    void dxBarButton21Click(QObject *Sender);
    void dxBarButton23Click(QObject *Sender);
    void dxBarButton25Click(QObject *Sender);

    // Details panel and page opening (tfmain_details.cpp).
    void lvItemClick(QObject *Sender, int Item);
    void lvItemDblClick(QObject *Sender, int Item);
    void btnembedClick(QObject *Sender);
    void cxthumbClick(QObject *Sender);

    // Favorites and history (tfmain_favorites.cpp).
    void btnFavClick(QObject *Sender);
    void History();
    void dxBarButton26Click(QObject *Sender);
    void btnHistoryClick(QObject *Sender);
    void dxBarButton38Click(QObject *Sender);

    // Download and playback (tfmain_download.cpp).
    void btndownClick(QObject *Sender);
    void btnflvClick(QObject *Sender);

    // Feed lists (tfmain_rss.cpp).
    void RSSSearch(const QString &url);
    void dxBarButton4Click(QObject *Sender);
    void dxBarButton5Click(QObject *Sender);
    void dxBarButton6Click(QObject *Sender);
    void dxBarButton7Click(QObject *Sender);
    void dxBarButton9Click(QObject *Sender);
    void dxBarButton10Click(QObject *Sender);
    void dxBarButton11Click(QObject *Sender);
    void dxBarButton12Click(QObject *Sender);
    void dxBarButton13Click(QObject *Sender);
    void dxBarButton14Click(QObject *Sender);
    void dxBarButton15Click(QObject *Sender);

    // Comments (tfmain_comments.cpp).
    void btncommentClick(QObject *Sender);

    // Profile (tfmain_profile.cpp).
    void Userinfo(const QString &user);
    void btnuserinfoClick(QObject *Sender);
    void dxBarButton22Click(QObject *Sender);
    void dxBarButton31Click(QObject *Sender);

    // Friends (tfmain_friends.cpp).
    void dxBarButton24Click(QObject *Sender);
    void cxFriendChange(QObject *Sender);

protected:
    void showEvent(QShowEvent *event) override;
    // Ends a running list request quietly (tfmain_requests.cpp).
    void closeEvent(QCloseEvent *event) override;

private:
    void createBars();
    void createDetailsPanel();
    void connectCommands();
    void openDatabase();

    bool m_restyling = false;   // the window is shown again after a change of its style, not shown anew

    // ---- Result list section: members and helpers of the result list go here. ----
    // Gives lv its configuration and connects its events; the constructor calls it once (tfmain_list.cpp).
    void setUpList();
    // ---- End of the result list section. ----

    // ---- Service requests section: members and helpers of the service requests go here. ----
    // Numbers the requests that share xmldoc, "youtube.xml" and lv (the list requests, the feeds, the friends
    // list); one that a newer one superseded ends quietly at its next message processing.
    service::RequestSequence ListRequests;
    // The window's widgets and state as every fill of the list sees them.
    std::unique_ptr<service::FillTarget> m_fillTarget;
    std::unique_ptr<const service::FillContext> m_fill;
    // Before a command's own request: sets StopFlag, lets messages be processed four times, closes xmldoc.
    // False when the window was closed or a newer request started meanwhile: the command then starts nothing.
    [[nodiscard]] bool stopRunningRequest();
    void popularVideos(const QString &timeRange);
    // ---- End of the service requests section. ----

    // Lists the rows a dataset holds, each item tied to its row, with the fields read into the record
    // (tfmain_favorites.cpp).
    void listStoredRows(TJorDSet &rows, int listMode, const std::function<void(service::Video &)> &read);
    // ---- Comments and profile section. ----
    // Numbers the requests that share XMLDoc2 (the comments, the profiles); a profile request that a newer one
    // superseded, or that outlived the window, ends quietly at its next message processing.
    service::RequestSequence WindowRequests;
    service::WindowRequestContext windowRequestContext();
    // ---- End of the comments and profile section. ----
    // True while a download command waits, from stopping the running transfer to starting the new one.
    bool m_downloadStarting = false;
};

// The main window, created first at start-up.
extern TfMain *fMain;

} // namespace client
