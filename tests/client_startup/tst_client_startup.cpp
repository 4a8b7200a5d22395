#include "client/service/connectionstring.h"
#include "client/service/geturltext.h"
#include "client/service/settings.h"
#include "client/service/startuppage.h"
#include "client/tfmain.h"
#include "client/windows/tfsettings.h"
#include "data/schemafile.h"
#include "platform/shell/launchrecorder.h"
#include "platform/ui/application.h"
#include "platform/ui/bar.h"
#include "platform/ui/barbutton.h"
#include "platform/ui/combobox.h"
#include "platform/ui/dialogrecorder.h"
#include "platform/ui/download/progressbar.h"
#include "platform/ui/glyphbutton.h"
#include "platform/ui/messagerecorder.h"
#include "platform/ui/listview/listview.h"
#include "platform/ui/picture.h"
#include "platform/ui/progressitem.h"
#include "platform/ui/textbox.h"
#include "standin/standinserver.h"
#include "tests/support/closedport.h"
#include "tests/support/loopbackslack.h"
#include "tests/support/scriptedserver.h"
#include "tests/support/testwatch.h"

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

using namespace client;
using namespace client::service;
using namespace client::windows;

// Registered so that a scripted answer can be a column of test data in
// getUrlTextFetchesEachAddressOnce_data.
Q_DECLARE_METATYPE(testsupport::ScriptedServer::Answer)

using platform::ui::Bar;
using platform::ui::BarButton;
using testsupport::ScriptedServer;

namespace {

// Set as the application title in initTestCase and expected as the caption of start-up error
// boxes.
const QString Title = QStringLiteral("www.Klipora :)");

QByteArray httpAnswer(const QByteArray &statusLine, const QByteArray &body)
{
    // A whole response whose Content-Length and Connection: close let the client know where the
    // body ends; a body "ok" gives "Content-Length: 2".
    return statusLine + "\r\nContent-Type: text/plain\r\nContent-Length: " + QByteArray::number(body.size())
        + "\r\nConnection: close\r\n\r\n" + body;
}

ClientSettings settingsWithSite(const QString &siteHost)
{
    // Service and feed hosts point at a fixed local address, so only the site host varies between
    // tests.
    ClientSettings settings;
    settings.serviceHost = QStringLiteral("127.0.0.1:9");
    settings.feedHost = QStringLiteral("127.0.0.1:9");
    settings.siteHost = siteHost;
    settings.devId = QStringLiteral("test-dev-id");
    return settings;
}

QString closedSite()
{
    // A port with no listener, so a fetch from it fails at once with no waiting.
    return QStringLiteral("127.0.0.1:%1").arg(testsupport::closedPort());
}

// A database file made from the program's own schema, keeping only the tables named.
void createDatabase(const QString &path, const QStringList &tables)
{
    // Builds the full schema, then drops every table not named; tables starting with sqlite_ are
    // the engine's own and are kept.
    QVERIFY(data::createDatabase(data::schemaPath(), path));
    // A connection name made from the path keeps separate fixture databases from sharing a
    // connection.
    const QString name = QStringLiteral("fixture-") + path;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        QVERIFY(db.open());
        QSqlQuery query(db);
        for (const QString &table : db.tables()) {
            if (!tables.contains(table) && !table.startsWith(QLatin1StringView("sqlite_")))
                QVERIFY(query.exec(QStringLiteral("DROP TABLE ") + table));
        }
        // Counts only the tables left besides the engine's own, so a requested name that the
        // schema lacks fails here.
        QCOMPARE(db.tables().size() - db.tables().filter(QStringLiteral("sqlite_")).size(), tables.size());
        db.close();
    }
    // Removed only after the block has destroyed the QSqlDatabase handle, since Qt warns when a
    // connection is removed while still in use.
    QSqlDatabase::removeDatabase(name);
}

QString itemLabel(QWidget *widget)
{
    if (!widget->objectName().isEmpty())
        return widget->objectName();
    if (auto *button = qobject_cast<QToolButton *>(widget))
        return button->text();
    return QString();
}

// The items of a bar, left to right, by name (or caption when unnamed); the bar's close button and the
// space before it are its frame, not items.
QStringList barItems(Bar *bar)
{
    QStringList items;
    for (QAction *action : bar->actions()) {
        QWidget *widget = bar->widgetForAction(action);
        // Actions without a widget and the bar's close button are left out, so only real items are
        // listed.
        if (!widget || widget->objectName().startsWith(QLatin1String("barClose")))
            continue;
        items.append(itemLabel(widget));
    }
    return items;
}

QMenu *menuAt(TfMain &window, const QString &path)
{
    // A path such as "Videos/Popular Videos": its first part is matched against the captions of
    // bar buttons that have a menu, each later part against submenu captions; the last match wins,
    // and a missing step gives nullptr.
    const QStringList parts = path.split(QLatin1Char('/'));
    QMenu *menu = nullptr;
    for (BarButton *button : window.findChildren<BarButton *>()) {
        if (button->menu() && button->text() == parts.first())
            menu = button->menu();
    }
    for (qsizetype i = 1; menu && i < parts.size(); ++i) {
        QMenu *next = nullptr;
        for (QAction *action : menu->actions()) {
            if (action->menu() && action->text() == parts.at(i))
                next = action->menu();
        }
        menu = next;
    }
    return menu;
}

QString textOf(QObject *object)
{
    // Combo boxes and progress items keep their text outside the text property, so they are read
    // through their own getters.
    if (auto *combo = qobject_cast<platform::ui::ComboBox *>(object))
        return combo->text();
    if (auto *progress = qobject_cast<platform::ui::ProgressItem *>(object))
        return progress->caption();
    return object->property("text").toString();
}

} // namespace

class ClientStartupTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void siteBaseFromPage_data();
    void siteBaseFromPage();
    void ensureHttpPrefix_data();
    void ensureHttpPrefix();
    void getUrlTextAppliesStatusAndNulRules_data();
    void getUrlTextAppliesStatusAndNulRules();
    void getUrlTextSendsAgentAndAddsPrefix();
    void getUrlTextWithNothingListening();
    void getUrlTextFetchesEachAddressOnce_data();
    void getUrlTextFetchesEachAddressOnce();
    void getUrlTextFollowsAtMostTenRedirects_data();
    void getUrlTextFollowsAtMostTenRedirects();
    void followableRedirect_data();
    void followableRedirect();
    void getUrlTextGivesUpOnSilentSite();
    void getUrlTextStoppedGivesNoPage();
    void connectionStringForFolder();
    void settingsFromEnvironment();

    void startUpWithMissingDatabase();
    void startUpWithDatabaseAndPage();
    void historyOpensBeforeFavorites();
    void startUpWithSilentSite();
    void startUpTakesNoPartOfAPage_data();
    void startUpTakesNoPartOfAPage();

    void windowInventory_data();
    void windowInventory();
    void barsRowsAndItems();
    void subMenus_data();
    void subMenus();
    void windowFrameAndSizes();
    void infoTogglesDetailsPanel();
    void detailsPanelBottomRow();
    void stayOnTopToggles();
    void showPutsFocusInSearchBox();
    void settingsShownModally();
    void webPageButtons_data();
    void webPageButtons();

private:
    std::unique_ptr<TfMain> newWindow(const QString &siteHost = {});

    // The shared folder holds no database, so every window from newWindow reports the missing
    // database once at start-up.
    QTemporaryDir m_folder;
};

void ClientStartupTest::initTestCase()
{
    // Set before any window is built, so that error boxes carry this caption.
    platform::ui::Application::setTitle(Title);
    QVERIFY(m_folder.isValid());
}

std::unique_ptr<TfMain> ClientStartupTest::newWindow(const QString &siteHost)
{
    // An empty site host means the closed site, so start-up does not wait on a page.
    return std::make_unique<TfMain>(settingsWithSite(siteHost.isEmpty() ? closedSite() : siteHost),
                                    m_folder.path() + QLatin1Char('/'));
}

void ClientStartupTest::siteBaseFromPage_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("siteBase");
    // The base is the page's second line, split at CR LF, LF or CR alone, with each lowercase <br>
    // removed in one pass and no trimming: "A\n<<br>br>" has second line "<<br>br>", and removing
    // its one tag leaves "<br>". LF then CR are two breaks, so "A\n\rB" has an empty second line;
    // a page of one line, such as a status text, gives empty.
    QTest::newRow("three lines") << "A\r\nB\r\nC" << "B";
    QTest::newRow("tag at line end") << "A\nB<br>\n" << "B";
    QTest::newRow("tag never breaks a line") << "A<br>B" << "";
    QTest::newRow("capital tag stays") << "A\nB<BR>" << "B<BR>";
    QTest::newRow("carriage return alone") << "A\rB" << "B";
    QTest::newRow("empty first line") << "\nB" << "B";
    QTest::newRow("not trimmed") << "A\n B " << " B ";
    QTest::newRow("single pass") << "A\n<<br>br>" << "<br>";
    QTest::newRow("line feed then carriage return") << "A\n\rB" << "";
    QTest::newRow("status text") << "Status:404" << "";
    QTest::newRow("tag on a line of its own") << "A\r\n<br>\r\nB" << "";
    QTest::newRow("empty") << "" << "";
}

void ClientStartupTest::siteBaseFromPage()
{
    QFETCH(QString, page);
    QFETCH(QString, siteBase);
    QCOMPARE(::siteBaseFromPage(page), siteBase);
}

void ClientStartupTest::ensureHttpPrefix_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("sent");
    QTest::newRow("missing") << "host.example/x" << "http://host.example/x";
    QTest::newRow("present") << "http://host.example/x" << "http://host.example/x";
    QTest::newRow("capitals") << "HTtp://host.example/x" << "HTtp://host.example/x";
    QTest::newRow("anywhere") << "a.b/?u=http://c" << "a.b/?u=http://c";
    QTest::newRow("other scheme") << "https://x" << "http://https://x";
}

void ClientStartupTest::ensureHttpPrefix()
{
    QFETCH(QString, url);
    QFETCH(QString, sent);
    QCOMPARE(::ensureHttpPrefix(url), sent);
}

void ClientStartupTest::getUrlTextAppliesStatusAndNulRules_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QString>("text");

    // 5000 bytes cycling through the alphabet, with a NUL at offset 100.
    QByteArray withNul(5000, 'a');
    for (int i = 0; i < withNul.size(); ++i)
        withNul[i] = char('a' + i % 26);
    withNul[100] = '\0';
    // As the row's name says, the chunk holding the NUL ends at it: bytes 100 to 4094 are lost and
    // reading goes on at 4095, giving 100 + 905 = 1005 characters.
    const QString afterNulCut = QString::fromLatin1(withNul.left(100) + withNul.mid(4095));

    QTest::newRow("200") << httpAnswer("HTTP/1.1 200 OK", "x\r\nBASE") << "x\r\nBASE";
    // A status outside 2xx gives "Status:" and its code, with the body dropped; a 302 with no
    // target is taken as a page and gives its body.
    QTest::newRow("404 keeps no body") << httpAnswer("HTTP/1.1 404 Not Found", "gone") << "Status:404";
    QTest::newRow("500") << httpAnswer("HTTP/1.1 500 Internal Server Error", "oops") << "Status:500";
    QTest::newRow("302 without a target") << httpAnswer("HTTP/1.1 302 Found", "q") << "q";
    QTest::newRow("NUL cuts its chunk only") << httpAnswer("HTTP/1.1 200 OK", withNul) << afterNulCut;
    QTest::newRow("UTF-8 text") << httpAnswer("HTTP/1.1 200 OK", "a\nçğ") << QStringLiteral("a\nçğ");
}

void ClientStartupTest::getUrlTextAppliesStatusAndNulRules()
{
    QFETCH(QByteArray, answer);
    QFETCH(QString, text);
    // The server answers each connection with the same bytes and then closes it.
    const ScriptedServer server(ScriptedServer::closing(answer));
    QCOMPARE(GetUrlText(QStringLiteral("http://%1/page").arg(server.host())), text);
}

void ClientStartupTest::getUrlTextSendsAgentAndAddsPrefix()
{
    const ScriptedServer server(ScriptedServer::closing(httpAnswer("HTTP/1.1 200 OK", "ok")));
    // A host without a scheme gets the prefix, and a mixed-case scheme is kept as it is; both
    // requests must reach the server.
    QCOMPARE(GetUrlText(server.host() + QStringLiteral("/plain")), QStringLiteral("ok"));
    QCOMPARE(GetUrlText(QStringLiteral("hTTp://%1/mixed").arg(server.host())), QStringLiteral("ok"));
    const QList<QByteArray> requests = server.requests();
    QCOMPARE(requests.size(), 2);
    QVERIFY2(requests[0].startsWith("GET /plain HTTP/1.1\r\n"), requests[0].constData());
    QVERIFY2(requests[1].startsWith("GET /mixed HTTP/1.1\r\n"), requests[1].constData());
    for (const QByteArray &request : requests)
        QVERIFY2(request.contains("\r\nUser-Agent: InetURL:/1.0\r\n"), request.constData());
}

void ClientStartupTest::getUrlTextWithNothingListening()
{
    // With nothing listening the text is "Status:" with no code after it.
    QCOMPARE(GetUrlText(closedSite() + QStringLiteral("/klipora/navigate.asp")), QStringLiteral("Status:"));
}

void ClientStartupTest::getUrlTextFetchesEachAddressOnce_data()
{
    QTest::addColumn<ScriptedServer::Answer>("answer");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<QByteArray>>("targets");
    const QByteArray page = "/klipora/navigate.asp";
    // A 302 with the given extra headers and body; Content-Length tells where the body ends.
    const auto found = [](const QByteArray &headers, const QByteArray &body) {
        return ScriptedServer::Answer{"HTTP/1.1 302 Found\r\n" + headers + "Content-Length: "
                                      + QByteArray::number(body.size()) + "\r\n\r\n" + body};
    };
    // A 302 with no usable Location is taken as the page itself, so the body is returned and the
    // server sees one request.
    QTest::newRow("302 without Location") << found("", "own body") << "own body" << QList<QByteArray>{page};
    QTest::newRow("302 with an empty Location") << found("Location: \r\n", "own body") << "own body"
                                                << QList<QByteArray>{page};
    QTest::newRow("302 to another kind of URL") << found("Location: ftp://127.0.0.1/x\r\n", "own body")
                                                << "own body" << QList<QByteArray>{page};
    QTest::newRow("302 to another path") << ScriptedServer::redirect("/landing") << "landed"
                                         << QList<QByteArray>{page, "/landing"};
    // A relative Location is resolved against the requested page's folder, so "landing" from
    // /klipora/navigate.asp becomes /klipora/landing.
    QTest::newRow("relative Location") << ScriptedServer::redirect("landing") << "beside"
                                       << QList<QByteArray>{page, "/klipora/landing"};
    // @host@ is replaced at run time with the server's own address, since the port is only known
    // then.
    QTest::newRow("absolute Location") << ScriptedServer::redirect("http://@host@/landing?x=1") << "landed"
                                       << QList<QByteArray>{page, "/landing?x=1"};
    QTest::newRow("301") << ScriptedServer::Answer{"HTTP/1.1 301 Moved\r\nLocation: /landing\r\nContent-Length: 0\r\n\r\n"}
                         << "landed" << QList<QByteArray>{page, "/landing"};
    QTest::newRow("redirect to a missing page") << ScriptedServer::redirect("/gone") << "Status:404"
                                                << QList<QByteArray>{page, "/gone"};
    QTest::newRow("redirect to a 302 without Location") << ScriptedServer::redirect("/stuck") << "stuck body"
                                                        << QList<QByteArray>{page, "/stuck"};
}

void ClientStartupTest::getUrlTextFetchesEachAddressOnce()
{
    QFETCH(ScriptedServer::Answer, answer);
    QFETCH(QString, text);
    QFETCH(QList<QByteArray>, targets);
    ScriptedServer server;
    answer.raw.replace("@host@", server.host().toLatin1());
    server.setAnswer("/klipora/navigate.asp", answer);
    server.setAnswer("/landing", ScriptedServer::ok("landed"));
    server.setAnswer("/klipora/landing", ScriptedServer::ok("beside"));
    // /stuck answers 302 with no Location, so the redirected fetch returns its body and goes no
    // further.
    server.setAnswer("/stuck", ScriptedServer::status(302, "stuck body"));
    QCOMPARE(GetUrlText(server.host() + QStringLiteral("/klipora/navigate.asp")), text);
    // Each listed address is fetched once, in order; a repeated or extra request fails the
    // comparison.
    QCOMPARE(server.targets(), targets);
}

void ClientStartupTest::getUrlTextFollowsAtMostTenRedirects_data()
{
    QTest::addColumn<int>("redirects");
    QTest::addColumn<QString>("text");
    // Ten hops from /hop0 reach /hop10, which answers; with eleven, /hop10 is a redirect too, and
    // the client gives up with "Status:".
    QTest::newRow("ten") << 10 << "end of the chain";
    QTest::newRow("eleven") << 11 << "Status:";
}

void ClientStartupTest::getUrlTextFollowsAtMostTenRedirects()
{
    QFETCH(int, redirects);
    QFETCH(QString, text);
    ScriptedServer server;
    for (int i = 0; i < redirects; ++i)
        server.setAnswer("/hop" + QByteArray::number(i), ScriptedServer::redirect("/hop" + QByteArray::number(i + 1)));
    server.setAnswer("/hop" + QByteArray::number(redirects), ScriptedServer::ok("end of the chain"));
    QCOMPARE(GetUrlText(server.base() + QStringLiteral("/hop0")), text);
    // Both rows make 11 requests: /hop0 to /hop10; in the eleven row the redirect to /hop11 is not
    // followed.
    QCOMPARE(server.requests().size(), 11);
}

void ClientStartupTest::followableRedirect_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QByteArray>("location");
    QTest::addColumn<QString>("target");
    // Relative and scheme-relative targets resolve against the page; a move to https is followed,
    // while a move down to http in any case, another scheme, a missing host or an empty or blank
    // Location gives no target.
    QTest::newRow("absolute path") << "http://a.example/x/y" << QByteArray("/z") << "http://a.example/z";
    QTest::newRow("relative path") << "http://a.example/x/y" << QByteArray("z?q=1") << "http://a.example/x/z?q=1";
    QTest::newRow("other host") << "http://a.example/x" << QByteArray("http://b.example:81/w")
                                << "http://b.example:81/w";
    QTest::newRow("scheme-relative") << "https://a.example/x" << QByteArray("//b.example/w") << "https://b.example/w";
    QTest::newRow("up to https") << "http://a.example/x" << QByteArray("https://a.example/x") << "https://a.example/x";
    QTest::newRow("down to http") << "https://a.example/x" << QByteArray("http://a.example/x") << "";
    QTest::newRow("down to http in capitals") << "HTTPS://a.example/x" << QByteArray("HTTP://a.example/x") << "";
    QTest::newRow("another scheme") << "http://a.example/x" << QByteArray("file:///etc/passwd") << "";
    QTest::newRow("no host") << "http://a.example/x" << QByteArray("http:///w") << "";
    QTest::newRow("empty") << "http://a.example/x" << QByteArray("") << "";
    QTest::newRow("blank") << "http://a.example/x" << QByteArray("  ") << "";
}

void ClientStartupTest::followableRedirect()
{
    QFETCH(QString, from);
    QFETCH(QByteArray, location);
    QFETCH(QString, target);
    // An empty QUrl prints as an empty string, which is what the refused rows expect.
    QCOMPARE(::followableRedirect(QUrl(from), location).toString(), target);
}

void ClientStartupTest::getUrlTextGivesUpOnSilentSite()
{
    const ScriptedServer server(ScriptedServer::silence());
    // The time-out is 300 ms while this object lives; the bounds below leave room on both sides of
    // it.
    const ScopedGetUrlTextTimeout timeout(300);
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(GetUrlText(server.host() + QStringLiteral("/klipora/navigate.asp")), QStringLiteral("Status:"));
    QVERIFY2(clock.elapsed() >= 250 && clock.elapsed() < 2300, qPrintable(QString::number(clock.elapsed())));
    // One request: a fetch that timed out is not tried again.
    QCOMPARE(server.requests().size(), 1);
}

// A fetch that the user stopped while it waited gives no page at all, at once: not the "Status:" of a site that did
// not answer.
void ClientStartupTest::getUrlTextStoppedGivesNoPage()
{
    const ScriptedServer server(ScriptedServer::silence());
    const testsupport::TestWatch watch(100);
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(GetUrlText(server.host() + QStringLiteral("/klipora/navigate.asp")), QString());
    // The server never answers, so a quick return shows that the stop ended the wait rather than
    // the time-out.
    QVERIFY2(clock.elapsed() < 2000, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(watch.begins, 1);
    QCOMPARE(watch.ends, 1);
}

void ClientStartupTest::connectionStringForFolder()
{
    // The string is built from the folder and a fixed database file name and is compared whole.
    QCOMPARE(connectionString(QStringLiteral("/opt/k/")),
             QStringLiteral(
                 "Provider=Microsoft.Jet.OLEDB.4.0;User ID=Admin;Data Source=/opt/k/varnelo.mdb;Mode=Share Deny None;"
                 "Extended Properties=\"\";Jet OLEDB:System database=\"\";Jet OLEDB:Registry Path=\"\";"
                 "Jet OLEDB:Database Password=\"\";Jet OLEDB:Engine Type=5;Jet OLEDB:Database Locking Mode=1;"
                 "Jet OLEDB:Global Partial Bulk Ops=2;Jet OLEDB:Global Bulk Transactions=1;"
                 "Jet OLEDB:New Database Password=\"\";Jet OLEDB:Create System Database=False;"
                 "Jet OLEDB:Encrypt Database=False;Jet OLEDB:Don't Copy Locale on Compact=False;"
                 "Jet OLEDB:Compact Without Replica Repair=False;Jet OLEDB:SFP=False"));
}

void ClientStartupTest::settingsFromEnvironment()
{
    // Cleared first so the defaults are read, and cleared again after so later tests see no
    // leftovers.
    const char *names[] = {"KLIPORA_SERVICE_HOST", "KLIPORA_FEED_HOST", "KLIPORA_SITE_HOST", "KLIPORA_DEV_ID"};
    for (const char *name : names)
        qunsetenv(name);
    const ClientSettings defaults = ClientSettings::fromEnvironment();
    QCOMPARE(defaults.serviceHost, QStringLiteral("www.youtube.com"));
    QCOMPARE(defaults.feedHost, QStringLiteral("youtube.com"));
    QVERIFY(!defaults.siteHost.isEmpty());
    // The service takes only ids of eleven letters and digits; any other default makes every call fail.
    QVERIFY2(QRegularExpression(QStringLiteral("^[A-Za-z0-9]{11}$")).match(defaults.devId).hasMatch(),
             qPrintable(defaults.devId));

    // Only two are set; the others must still fall back to their defaults one by one.
    qputenv("KLIPORA_SERVICE_HOST", "127.0.0.1:8080");
    qputenv("KLIPORA_DEV_ID", "abcdefghijk");
    const ClientSettings set = ClientSettings::fromEnvironment();
    for (const char *name : names)
        qunsetenv(name);
    QCOMPARE(set.serviceHost, QStringLiteral("127.0.0.1:8080"));
    QCOMPARE(set.devId, QStringLiteral("abcdefghijk"));
    QCOMPARE(set.feedHost, defaults.feedHost);
}

void ClientStartupTest::startUpWithMissingDatabase()
{
    QTemporaryDir folder;
    platform::ui::ScopedMessageRecorder recorder;
    // An empty folder: start-up must report one error box with the title as caption, leave both
    // tables closed and create nothing in the folder.
    TfMain window(settingsWithSite(closedSite()), folder.path() + QLatin1Char('/'));

    QCOMPARE(recorder.boxes.size(), 1);
    QCOMPARE(recorder.boxes[0].kind, platform::ui::MessageRecorder::Kind::Error);
    QCOMPARE(recorder.boxes[0].caption, Title);
    QVERIFY(!recorder.boxes[0].text.isEmpty());
    QVERIFY(!window.DB.Connected());
    QVERIFY(!window.tfav.Active());
    QVERIFY(!window.thist.Active());
    QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
             QStringList());

    // The state is set all the same, and the window opens.
    QCOMPARE(window.AppPath, folder.path() + QLatin1Char('/'));
    QCOMPARE(window.SiteBase, QString());
    // The start-up video id is set even without a database, at eleven characters.
    QCOMPARE(window.CurrentVid.size(), 11);
    QVERIFY(!window.StopFlag);
    QVERIFY(window.SearchThumbs);
    QCOMPARE(window.ListMode, 0);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
}

void ClientStartupTest::startUpWithDatabaseAndPage()
{
    QTemporaryDir folder;
    createDatabase(folder.filePath(QStringLiteral("varnelo.mdb")), {QStringLiteral("FAVORITES"), QStringLiteral("HISTORY")});
    const ScriptedServer site(
        ScriptedServer::closing(httpAnswer("HTTP/1.1 200 OK", "klipora\r\nhttp://pages.example/v<br>\r\nmore")));
    platform::ui::ScopedMessageRecorder recorder;
    TfMain window(settingsWithSite(site.host()), folder.path() + QLatin1Char('/'));

    QCOMPARE(recorder.boxes.size(), 0);
    QCOMPARE(window.SiteBase, QStringLiteral("http://pages.example/v"));
    QCOMPARE(site.requests().size(), 1);
    QVERIFY(site.requests()[0].startsWith("GET /klipora/navigate.asp HTTP/1.1\r\n"));
    QVERIFY(window.DB.Connected());
    QVERIFY(window.thist.Active());
    QVERIFY(window.tfav.Active());
    // History is read newest first; favorites come in table order.
    QVERIFY2(window.thist.CommandText().endsWith(QLatin1String("ORDER BY ID DESC ")), qPrintable(window.thist.CommandText()));
    QCOMPARE(window.tfav.CommandText(), QStringLiteral("SELECT  * FROM [FAVORITES]"));
}

void ClientStartupTest::historyOpensBeforeFavorites()
{
    QTemporaryDir folder;
    // Only FAVORITES exists, so opening the history fails with one error, and the favorites,
    // opened after it, stay closed.
    createDatabase(folder.filePath(QStringLiteral("varnelo.mdb")), {QStringLiteral("FAVORITES")});
    platform::ui::ScopedMessageRecorder recorder;
    TfMain window(settingsWithSite(closedSite()), folder.path() + QLatin1Char('/'));

    // The history fails first, and the favorites are then not opened either.
    QCOMPARE(recorder.errors().size(), 1);
    QVERIFY(window.DB.Connected());
    QVERIFY(!window.thist.Active());
    QVERIFY(!window.tfav.Active());
}

void ClientStartupTest::startUpWithSilentSite()
{
    QTemporaryDir folder;
    createDatabase(folder.filePath(QStringLiteral("varnelo.mdb")), {QStringLiteral("FAVORITES"), QStringLiteral("HISTORY")});
    const ScriptedServer site(ScriptedServer::silence());
    // A silent site with a 300 ms time-out: the window is built well within the bound, with an
    // empty base and no box, so a failed page fetch is not reported.
    const ScopedGetUrlTextTimeout timeout(300);
    platform::ui::ScopedMessageRecorder recorder;
    QElapsedTimer clock;
    clock.start();
    TfMain window(settingsWithSite(site.host()), folder.path() + QLatin1Char('/'));
    QVERIFY2(clock.elapsed() < 2300, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(window.SiteBase, QString());
    QCOMPARE(recorder.boxes.size(), 0);
    QCOMPARE(site.requests().size(), 1);
    QVERIFY(window.thist.Active());
    QVERIFY(window.tfav.Active());
}

void ClientStartupTest::startUpTakesNoPartOfAPage_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<int>("timeoutMs"); // 0: GetUrlText's own
    QTest::addColumn<bool>("whole");    // the page is taken; else it is no page

    QTest::newRow("the page") << "" << 0 << true;
    // The bound is 1048576 bytes: a page of exactly that size is taken, one byte more is not.
    QTest::newRow("a page of the bound") << "big:1048576@/klipora/navigate.asp" << 0 << true;
    QTest::newRow("a page one byte past the bound") << "big:1048577@/klipora/navigate.asp" << 0 << false;
    QTest::newRow("a page far past the bound") << "big:1073741824@/klipora/navigate.asp" << 0 << false;
    QTest::newRow("an endless page") << "endless@/klipora/navigate.asp" << 0 << false;
    QTest::newRow("a cut page") << "cut@/klipora/navigate.asp" << 0 << false;
    // With a 300 ms time-out, an answer held back for longer counts as no page.
    QTest::newRow("a page that outlasts the time-out") << "slow:800@/klipora/navigate.asp" << 300 << false;
}

// The start-up page is read whole or not at all: a page larger than a short text page may be ends its transfer
// once it passes that bound, and neither it nor a page cut off or timed out gives a part of itself as the page
// base. What no page gives is what a failed transfer gives.
void ClientStartupTest::startUpTakesNoPartOfAPage()
{
    QFETCH(QString, fault);
    QFETCH(int, timeoutMs);
    QFETCH(bool, whole);
    // The largest page taken; the big rows sit at it, one past it and far past it.
    const qint64 bound = 1024 * 1024;

    standin::StandinServer site;
    QVERIFY(site.start());
    const QString page = site.serviceHost() + QStringLiteral("/klipora/navigate.asp");
    // Fetched before any fault is set, to know the whole page and the base it gives.
    const QString clean = GetUrlText(page);
    const QString base = client::service::siteBaseFromPage(clean);
    QVERIFY2(base.startsWith(QLatin1String("http://")), qPrintable(clean));
    if (!fault.isEmpty())
        site.addFault(*standin::FaultRule::parse(fault));
    // Cleared so that the two requests counted at the end are the faulted fetch and the window's
    // own fetch.
    site.clearRequests();
    // Left empty when the row's time-out is 0, so GetUrlText keeps its own.
    std::optional<ScopedGetUrlTextTimeout> timeout;
    if (timeoutMs > 0)
        timeout.emplace(timeoutMs);

    const QString text = GetUrlText(page);
    if (whole)
        QVERIFY(text.startsWith(clean) && text.size() <= bound);
    else
        QCOMPARE(text, QStringLiteral("Status:"));

    QTemporaryDir folder;
    createDatabase(folder.filePath(QStringLiteral("varnelo.mdb")), {QStringLiteral("FAVORITES"), QStringLiteral("HISTORY")});
    platform::ui::ScopedMessageRecorder recorder;
    TfMain window(settingsWithSite(site.serviceHost()), folder.path() + QLatin1Char('/'));
    // The window gives the same base as the helper for a whole page, and none otherwise, with no
    // box either way.
    QCOMPARE(window.SiteBase, whole ? base : QString());
    QCOMPARE(recorder.boxes.size(), 0);

    const QList<standin::RecordedRequest> requests = site.requests();
    // Each transfer must stop near the bound: bytes sent stay under it plus the loopback slack,
    // even for the far-past and endless pages.
    QCOMPARE(requests.size(), 2);
    for (const standin::RecordedRequest &request : requests)
        QVERIFY2(request.bodyBytesSent < bound + testsupport::loopbackSlackBytes, qPrintable(QString::number(request.bodyBytesSent)));
}

void ClientStartupTest::windowInventory_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<int>("shown");          // -1: not a bar button or menu entry
    QTest::addColumn<int>("lowered");        // -1: has no lowered state
    QTest::addColumn<int>("captionBeside");  // -1: not a bar button

    // Defaults of -1 mean the check does not apply to that row.
    const auto row = [](const char *name, const char *text, const char *hint, int shown = -1, int lowered = -1,
                        int beside = -1) {
        QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(text) << QString::fromLatin1(hint)
                            << shown << lowered << beside;
    };
    // Bar "Menu".
    row("cxcat", "(Select Category)", "Search Category");
    row("cxsearch", "", "");
    row("btnsearch", "Search", "Search", 1, -1, 1);
    // Stop is hidden at start-up, while Search is shown; both draw their caption beside the glyph.
    row("btndur", "Stop", "Stop", 0, -1, 1);
    // Bar "Setting".
    row("dxBarButton1", "Settings", "Settings", 1, -1, 0);
    // Stay on top starts raised and Info starts lowered, matching the details panel being shown.
    row("btntop", "Allways On Top", "Allways On Top", 1, 0, 0);
    row("dxinfo", "Info", "Video Info", 1, 1, 0);
    row("dxBarButton33", "Donate", "Donate", 1, -1, 1);
    // Bar "RSS".
    row("dxBarButton34", "Help", "Help", 1);
    row("dxBarButton36", "Version Check", "Version Check", 1);
    row("dxBarButton37", "About", "About", 1);
    row("dxBarButton38", "Clear History", "Clear History", 1);
    row("dxBarButton26", "Favorites", "Favorites", 1, -1, 1);
    row("btnflv", "Open FLV", "Open FLV", 1, -1, 1);
    row("btnHistory", "History", "Video History", 1, -1, 0);
    row("dxBarButton17", "Today", "Today", 1);
    row("dxBarButton18", "This Week", "This Week", 1);
    row("dxBarButton19", "This Month", "This Month", 1);
    row("dxBarButton20", "All Time", "All Time", 1);
    row("dxBarButton21", "Features Videos", "Features Videos", 1);
    // Bar "Other".
    row("cxuser", "varnelo", "");
    row("dxBarButton22", "Profile", "Profile", 1);
    row("dxBarButton23", "Favorite Videos", "Favorite Videos", 1);
    row("dxBarButton24", "Friends", "Friends", 1);
    row("dxBarButton25", "Uploaded Videos", "Uploaded Videos", 1);
    row("dxBarButton4", "Recently Added", "Recently Added", 1);
    row("dxBarButton5", "Recently Featured", "Recently Featured", 1);
    row("dxBarButton6", "Top Favorites", "Top Favorites", 1);
    row("dxBarButton7", "Top Rated", "Top Rated", 1);
    row("dxBarButton9", "Today", "Today", 1);
    row("dxBarButton10", "This Week", "This Week", 1);
    row("dxBarButton11", "This Month", "This Month", 1);
    row("dxBarButton12", "All Time", "All Time", 1);
    row("dxBarButton13", "Today", "Today", 1);
    row("dxBarButton14", "This Week", "This Week", 1);
    row("dxBarButton15", "This Month", "This Month", 1);
    row("dxBarButton27", "Thumbnail", "Thumbnail", 1);
    row("dxBarButton28", "List", "List", 1);
    row("dxBarButton29", "Icon", "Icon", 1);
    row("dxBarButton2", "Film Strip", "Film Strip", 1);
    row("dxBarButton3", "Small Icon", "Small Icon", 1);
    row("dxBarButton8", "Report", "Report", 1);
    row("dxBarButton16", "Tile", "Tile", 1);
    // Bar "Friend".
    row("cxFriend", "", "");
    row("dxBarButton31", "User Profile", "User Profile", 1, -1, 0);
    // Bar "Bottom".
    row("pb", "Finded", "Finded");
    // The details panel.
    row("lbtitle", "Title", "");
    row("lblenght", "Lenght", "");
    row("lbrate", "Rating / Rate Count", "");
    row("lbdate", "Upload Time", "");
    row("lbview", "Views", "");
    row("lbdesc", "Description", "");
    row("Label1", "Author", "");
    row("cxauth", "", "");
    row("btnuserinfo", "", "Author Informations");
    row("btnuservideo", "", "Authors Other Videos");
    row("Label3", "Tags", "");
    row("cxtag", "", "");
    row("btntagsearch", "", "Search by Tag");
    row("btnrel", "", "Find Related");
    row("Label4", "Embed", "");
    row("cxEmbed", "", "");
    row("btnembed", "", "Copy to Clipboard");
    row("btnFav", "Favorite", "Add to Favorites");
    row("btndown", "Download", "Download Video");
    row("btncomment", "Comments", "Comments About Video");
}

void ClientStartupTest::windowInventory()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QString, hint);
    QFETCH(int, shown);
    QFETCH(int, lowered);
    QFETCH(int, captionBeside);

    platform::ui::ScopedMessageRecorder recorder;
    const auto window = newWindow();
    // Names must be unique in the window, so exactly one object is found.
    const QList<QObject *> found = window->findChildren<QObject *>(name);
    QCOMPARE(found.size(), 1);
    QObject *object = found.first();
    QCOMPARE(textOf(object), text);
    QCOMPARE(object->property("toolTip").toString(), hint);
    auto *button = qobject_cast<BarButton *>(object);
    // Items checked for visibility are bar buttons or menu actions; each visible one must also be
    // enabled.
    if (shown >= 0) {
        auto *action = qobject_cast<QAction *>(object);
        QVERIFY(button || action);
        QCOMPARE(button ? button->itemVisible() : action->isVisible(), shown == 1);
        if (shown == 1)
            QVERIFY(button ? button->isEnabled() : action->isEnabled());
    }
    if (lowered >= 0)
        QCOMPARE(button->lowered(), lowered == 1);
    if (captionBeside >= 0)
        QCOMPARE(button->paintStyle() == BarButton::PaintStyle::CaptionGlyph, captionBeside == 1);
}

void ClientStartupTest::barsRowsAndItems()
{
    platform::ui::ScopedMessageRecorder recorder;
    const auto window = newWindow();
    struct Expected
    {
        QString name;
        Qt::ToolBarArea area;
        bool newRow;
        bool shown;
        QStringList items;
    };
    // Unnamed items are listed by caption, such as "Search Text:" and the menus; RSS and Friend
    // start new rows, Friend starts hidden and is the only bar with a close button.
    const QList<Expected> expected = {
        {"Menu", Qt::TopToolBarArea, false, true, {"cxcat", "Search Text:", "cxsearch", "btnsearch", "btndur"}},
        {"Setting", Qt::TopToolBarArea, false, true, {"dxBarButton1", "btntop", "dxinfo", "dxBarButton33"}},
        {"RSS", Qt::TopToolBarArea, true, true, {"Help", "dxBarButton26", "btnflv", "btnHistory", "Videos"}},
        {"Other", Qt::TopToolBarArea, false, true, {"cxuser", "Extra", "RSS", "View Type"}},
        {"Friend", Qt::TopToolBarArea, true, false, {"cxFriend", "dxBarButton31"}},
        {"Bottom", Qt::BottomToolBarArea, false, true, {"pb", "Double Click to View Videos", "clProgressBar1", "lbdownstatus", ""}},
    };
    QCOMPARE(window->Bar1->count(), expected.size());
    // Shown before checking visibility, since no bar is visible while its window is hidden.
    window->show();
    for (int i = 0; i < expected.size(); ++i) {
        Bar *bar = window->Bar1->bar(i);
        QCOMPARE(bar->objectName(), expected[i].name);
        QCOMPARE(bar->windowTitle(), expected[i].name);
        QCOMPARE(window->toolBarArea(bar), expected[i].area);
        QCOMPARE(window->toolBarBreak(bar), expected[i].newRow);
        QCOMPARE(bar->isVisible(), expected[i].shown);
        QCOMPARE(barItems(bar).join(QLatin1Char(',')), expected[i].items.join(QLatin1Char(',')));
        QCOMPARE(bar->findChild<QToolButton *>(QStringLiteral("barCloseButton")) != nullptr, expected[i].name == "Friend");
    }
    // The two buttons used as labels, and the button with neither caption nor command.
    for (BarButton *button : window->findChildren<BarButton *>()) {
        // Unnamed buttons without a menu with a caption serve as labels and are disabled; the one
        // with no caption stays enabled.
        if (button->objectName().isEmpty() && !button->menu())
            QCOMPARE(button->isEnabled(), button->text().isEmpty());
    }
    QCOMPARE(window->cxcat->accessibleName(), QStringLiteral("Category"));
    // Each category is its name and the service's id after a colon.
    QCOMPARE(window->cxcat->items(),
             (QStringList{"(Select Category)", "Films & Animation:1", "Autos & Vehicles:2", "Comedy:23",
                          "Entertainment:24", "Music:10", "News & Politics:25", "People & Blogs:22",
                          "Pets & Animals:15", "How-to & DIY:26", "Sports:17", "Travel & Places:19",
                          "Gadgets & Games:20"}));
}

void ClientStartupTest::subMenus_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QStringList>("entries");
    QTest::newRow("Help") << "Help" << QStringList{"dxBarButton34", "dxBarButton36", "dxBarButton37", "dxBarButton38"};
    QTest::newRow("Videos") << "Videos" << QStringList{"Popular Videos", "dxBarButton21"};
    QTest::newRow("Popular Videos") << "Videos/Popular Videos"
                                    << QStringList{"dxBarButton17", "dxBarButton18", "dxBarButton19", "dxBarButton20"};
    QTest::newRow("Extra") << "Extra" << QStringList{"dxBarButton22", "dxBarButton23", "dxBarButton24", "dxBarButton25"};
    QTest::newRow("RSS") << "RSS" << QStringList{"Video", "Most Viewed Videos", "Most Discussed Videos"};
    QTest::newRow("RSS Video") << "RSS/Video"
                               << QStringList{"dxBarButton4", "dxBarButton5", "dxBarButton6", "dxBarButton7"};
    QTest::newRow("Most Viewed") << "RSS/Most Viewed Videos"
                                 << QStringList{"dxBarButton9", "dxBarButton10", "dxBarButton11", "dxBarButton12"};
    QTest::newRow("Most Discussed") << "RSS/Most Discussed Videos"
                                    << QStringList{"dxBarButton13", "dxBarButton14", "dxBarButton15"};
    QTest::newRow("View Type") << "View Type"
                               << QStringList{"dxBarButton27", "dxBarButton28", "dxBarButton29", "dxBarButton2",
                                              "dxBarButton3", "dxBarButton8", "dxBarButton16"};
}

void ClientStartupTest::subMenus()
{
    QFETCH(QString, path);
    QFETCH(QStringList, entries);
    platform::ui::ScopedMessageRecorder recorder;
    const auto window = newWindow();
    QMenu *menu = menuAt(*window, path);
    QVERIFY(menu);
    QStringList found;
    for (QAction *action : menu->actions())
        found.append(action->menu() ? action->text() : action->objectName());
    QCOMPARE(found, entries);
    if (path == QLatin1String("Extra"))
        QCOMPARE(menu->objectName(), QStringLiteral("dxBarSubItem8"));
}

void ClientStartupTest::windowFrameAndSizes()
{
    platform::ui::ScopedMessageRecorder recorder;
    const auto window = newWindow();
    QCOMPARE(window->windowTitle(), QStringLiteral("Klipora   :-)    1.0"));
    // Sizes fixed at construction are checked before showing; the panel sizes below need the
    // layout that showing runs.
    QCOMPARE(window->size(), QSize(747, 551));
    QCOMPARE(window->font().family(), QStringLiteral("Tahoma"));
    QCOMPARE(window->font().pixelSize(), 11);
    QVERIFY(!window->windowIcon().isNull());
    QCOMPARE(window->cxcat->width(), 180);
    QCOMPARE(window->cxFriend->width(), 347);
    QCOMPARE(window->clProgressBar1->size(), QSize(164, 19));
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QCOMPARE(window->pnlinfo->width(), 235);
    QCOMPARE(window->cxthumb->height(), 159);
    QCOMPARE(window->RzPanel1->height(), 105);
    QVERIFY(window->lbtitle->wordWrap());
    QVERIFY(window->lbdesc->wordWrap());
    QVERIFY(window->lbdesc->height() > window->lbtitle->height());
    // The details panel stands at the right edge, the list fills the rest.
    QCOMPARE(window->pnlinfo->geometry().right(), window->centralWidget()->width() - 1);
    QCOMPARE(window->lv->geometry().right() + 1, window->pnlinfo->geometry().left());
    QVERIFY(!window->Memo1->isVisible());
}

void ClientStartupTest::detailsPanelBottomRow()
{
    platform::ui::ScopedMessageRecorder recorder;
    const auto window = newWindow();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    // Comments stands at 120 in the inner panel, 107 wide; Favorite and Download share the room before it.
    QCOMPARE(window->btncomment->geometry(), QRect(120, 74, 107, 25));
    QCOMPARE(window->btnFav->geometry().top(), 74);
    QCOMPARE(window->btndown->geometry().top(), 74);
    QVERIFY(window->btnFav->geometry().left() >= 0);
    QVERIFY(window->btnFav->geometry().right() < window->btndown->geometry().left());
    QVERIFY(window->btndown->geometry().right() < 120);
    QCOMPARE(window->btnFav->height(), 25);
    QCOMPARE(window->btndown->height(), 25);
    // Every caption is whole; a glyph is drawn only where it leaves the caption whole.
    for (QPushButton *button : {window->btnFav, window->btndown, window->btncomment}) {
        // A caption is whole when its width fits the button's width less 6 pixels.
        QVERIFY2(button->fontMetrics().horizontalAdvance(button->text()) <= button->width() - 6,
                 qPrintable(button->objectName()));
    }
    auto *comments = qobject_cast<platform::ui::GlyphButton *>(window->btncomment);
    QVERIFY(comments);
    QVERIFY(comments->glyphShown());

    // It widens with the panel; the two before it stay.
    const QRect favorite = window->btnFav->geometry();
    const QRect download = window->btndown->geometry();
    // Hiding and showing the panel lays it out again at 240, not at the 235 of the first layout.
    QTest::mouseClick(window->dxinfo, Qt::LeftButton);
    QTest::mouseClick(window->dxinfo, Qt::LeftButton);
    QCOMPARE(window->pnlinfo->width(), 240);
    QCOMPARE(window->btncomment->geometry(), QRect(120, 74, 112, 25));
    QCOMPARE(window->btnFav->geometry(), favorite);
    QCOMPARE(window->btndown->geometry(), download);
}

void ClientStartupTest::infoTogglesDetailsPanel()
{
    platform::ui::ScopedMessageRecorder recorder;
    const auto window = newWindow();
    window->show();
    // The first click hides the panel to zero width and raises the button; the second shows it
    // again, lowered.
    QTest::mouseClick(window->dxinfo, Qt::LeftButton);
    QVERIFY(!window->dxinfo->lowered());
    QCOMPARE(window->pnlinfo->width(), 0);
    QTest::mouseClick(window->dxinfo, Qt::LeftButton);
    QVERIFY(window->dxinfo->lowered());
    QCOMPARE(window->pnlinfo->width(), 240);
}

void ClientStartupTest::stayOnTopToggles()
{
    platform::ui::ScopedMessageRecorder recorder;
    const auto window = newWindow();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    // Focus is moved away from the search box first, so a new showing would be seen when focus
    // returns there.
    window->cxuser->setFocus();
    QTest::mouseClick(window->btntop, Qt::LeftButton);
    QVERIFY(window->btntop->lowered());
    QVERIFY(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(window->isVisible());
    QCOMPARE(window->focusWidget(), window->cxuser);   // showing the window again is no new showing
    QTest::mouseClick(window->btntop, Qt::LeftButton);
    QVERIFY(!window->btntop->lowered());
    QVERIFY(!window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(window->isVisible());
}

void ClientStartupTest::showPutsFocusInSearchBox()
{
    platform::ui::ScopedMessageRecorder recorder;
    const auto window = newWindow();
    window->show();
    // Focus is only given to a window that is active, so the test waits for that, not just for
    // exposure.
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    QCOMPARE(QApplication::focusWidget(), window->cxsearch);
}

void ClientStartupTest::settingsShownModally()
{
    platform::ui::ScopedMessageRecorder recorder;
    platform::ui::ScopedDialogRecorder dialogs;
    const auto window = newWindow();
    TfSettings settings;
    // The window shows the dialog that fSettings points at; it is reset after the click so nothing
    // keeps pointing at the local dialog once it is gone.
    fSettings = &settings;
    window->show();
    QTest::mouseClick(window->dxBarButton1, Qt::LeftButton);
    fSettings = nullptr;
    QCOMPARE(dialogs.modalWindows, QStringList{QStringLiteral("fSettings")});
    // The one box is the missing database's, so showing the settings raises none.
    QCOMPARE(recorder.boxes.size(), 1);   // the missing database only
}

void ClientStartupTest::webPageButtons_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("path");
    QTest::newRow("Donate") << "dxBarButton33" << "/donate.asp";
    QTest::newRow("Help") << "dxBarButton34" << "/klipora/help.asp";
    QTest::newRow("Version Check") << "dxBarButton36" << "/klipora/version.asp?ver=1_0";
    QTest::newRow("About") << "dxBarButton37" << "/klipora/about.asp";
}

void ClientStartupTest::webPageButtons()
{
    QFETCH(QString, name);
    QFETCH(QString, path);
    platform::ui::ScopedMessageRecorder recorder;
    const QString site = closedSite();
    const auto window = newWindow(site);
    // Created after the window, so only the launches made by the click are counted.
    platform::shell::ScopedLaunchRecorder launches;
    QObject *item = window->findChild<QObject *>(name);
    // Menu entries are actions and bar items are buttons, so each kind is fired in its own way.
    if (auto *action = qobject_cast<QAction *>(item))
        action->trigger();
    else
        qobject_cast<BarButton *>(item)->click();
    QCOMPARE(launches.starts.size(), 1);
    QCOMPARE(launches.starts[0].arguments, QStringList{QStringLiteral("http://") + site + path});
}

// QTEST_MAIN creates the application object and runs every slot of the test class.
QTEST_MAIN(ClientStartupTest)
#include "tst_client_startup.moc"
