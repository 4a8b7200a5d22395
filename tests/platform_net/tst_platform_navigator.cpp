// The hidden browser: where a navigation ends, when it completes, and that a wait on it sleeps.

#include "platform/net/navigator.h"
#include "platform/ui/loop/messageloop.h"
#include "standin/standinserver.h"
#include "tests/support/closedport.h"
#include "tests/support/loopbackslack.h"
#include "tests/support/scriptedserver.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

#include <ctime>

using platform::net::Navigator;
using State = platform::net::Navigator::ReadyState;
using testsupport::ScriptedServer;

namespace {

bool loading(const Navigator &navigator)
{
    const State state = navigator.readyState();
    return state == State::Loading || state == State::Loaded || state == State::Interactive;
}

// Waits as the program does: processing messages, asleep between them.
bool waitUntilComplete(const Navigator &navigator, int timeoutMs = 10000)
{
    return platform::ui::loop::processMessagesUntil([&] { return !loading(navigator); }, timeoutMs);
}

double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

} // namespace

class TestNavigator : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        server = std::make_unique<ScriptedServer>();
        server->setAnswer("/ok", ScriptedServer::ok("page"));
        server->setAnswer("/missing", ScriptedServer::status(404, "not here"));
        server->setAnswer("/hop", ScriptedServer::redirect("/hop2"));
        server->setAnswer("/hop2", ScriptedServer::redirect("/ok?video_id=A&t=TOKEN&x=1"));
        server->setAnswer("/loop", ScriptedServer::redirect("/loop"));
        // A redirect whose head came whole and whose body was cut off: the head is all a navigation needs.
        server->setAnswer("/cuthop", ScriptedServer::closing("HTTP/1.1 302 Found\r\nLocation: /ok\r\n"
                                                             "Content-Length: 1000\r\n\r\nMoved"));
        server->setAnswer("/downgrade", ScriptedServer::redirect("ftp://127.0.0.1/file"));
        server->setAnswer("/silent", ScriptedServer::silence());
        // A head that promises far more body than ever comes.
        server->setAnswer("/endless", {"HTTP/1.1 200 OK\r\nContent-Length: 100000000\r\n\r\nfirst bytes"});
    }
    void cleanup() { server.reset(); }

    void startsUninitializedWithNoAddress();
    void navigationIsLoadingWhenNavigateReturns();
    void endsWhereTheRedirectsLead();
    void outcomes_data();
    void outcomes();
    void completesAtTheHeadWithoutReadingTheBody();
    void newNavigationDropsTheRunningOne();
    void droppedNavigationTakesInNoBody();
    void silentServerTimesOut();
    void stopCompletesTheNavigation();
    void waitSleepsAndEndsAtItsTimeout();
    void standinPlayerAddressCarriesTheDownloadValue();
    void connectionClosedWithoutAnswerIsResentOnce_data();
    void connectionClosedWithoutAnswerIsResentOnce();

private:
    std::unique_ptr<ScriptedServer> server;
};

void TestNavigator::startsUninitializedWithNoAddress()
{
    Navigator navigator;
    QCOMPARE(navigator.readyState(), State::Uninitialized);
    QCOMPARE(navigator.locationUrl(), QString());
    QCOMPARE(navigator.status(), 0);
}

void TestNavigator::navigationIsLoadingWhenNavigateReturns()
{
    Navigator navigator;
    navigator.navigate(server->base() + "/ok");
    QCOMPARE(navigator.readyState(), State::Loading);
    QVERIFY(waitUntilComplete(navigator));

    // A second navigation from a completed one: never Complete straight after navigate(), so that a wait
    // cannot read the first address.
    navigator.navigate(server->base() + "/missing");
    QCOMPARE(navigator.readyState(), State::Loading);
    QCOMPARE(navigator.locationUrl(), server->base() + "/missing");
    QVERIFY(waitUntilComplete(navigator));
    QCOMPARE(navigator.locationUrl(), server->base() + "/missing");
}

void TestNavigator::endsWhereTheRedirectsLead()
{
    Navigator navigator;
    QSignalSpy states(&navigator, &Navigator::readyStateChanged);
    QSignalSpy locations(&navigator, &Navigator::locationChanged);
    navigator.navigate(server->base() + "/hop");
    QVERIFY(waitUntilComplete(navigator));

    QCOMPARE(navigator.status(), 200);
    QCOMPARE(navigator.errorText(), QString());
    QCOMPARE(navigator.locationUrl(), server->base() + "/ok?video_id=A&t=TOKEN&x=1");
    QCOMPARE(states.size(), 2);
    QCOMPARE(states[0][0].value<State>(), State::Loading);
    QCOMPARE(states[1][0].value<State>(), State::Complete);
    QStringList seen;
    for (const auto &signal : locations)
        seen.append(signal[0].toString());
    QCOMPARE(seen, QStringList({server->base() + "/hop", server->base() + "/hop2",
                                server->base() + "/ok?video_id=A&t=TOKEN&x=1"}));
}

void TestNavigator::outcomes_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("failed");
    QTest::addColumn<QString>("location"); // "" means: the address navigated to

    const QString refused = QStringLiteral("http://127.0.0.1:%1/v/x").arg(testsupport::closedPort());
    QTest::newRow("404 is where it ended") << "/missing" << 404 << false << "";
    QTest::newRow("refused connection") << refused << 0 << true << refused;
    QTest::newRow("redirect loop") << "/loop" << 302 << true << "";
    QTest::newRow("redirect with its body cut") << "/cuthop" << 200 << false << "/ok";
    QTest::newRow("redirect away from the web") << "/downgrade" << 302 << true << "";
    QTest::newRow("not http") << "ftp://127.0.0.1/file" << 0 << true << "ftp://127.0.0.1/file";
    QTest::newRow("empty address") << "" << 0 << true << "";
}

void TestNavigator::outcomes()
{
    QFETCH(QString, url);
    QFETCH(int, status);
    QFETCH(bool, failed);
    QFETCH(QString, location);
    if (url.startsWith(u'/'))
        url.prepend(server->base());
    if (location.startsWith(u'/'))
        location.prepend(server->base());

    Navigator navigator;
    navigator.setMaxRedirects(5);
    navigator.navigate(url);
    QCOMPARE(navigator.readyState(), State::Loading);
    QVERIFY(waitUntilComplete(navigator));
    QCOMPARE(navigator.status(), status);
    QCOMPARE(!navigator.errorText().isEmpty(), failed);
    QCOMPARE(navigator.locationUrl(), location.isEmpty() ? url : location);
}

void TestNavigator::completesAtTheHeadWithoutReadingTheBody()
{
    Navigator navigator;
    navigator.setTimeout(5000);
    QElapsedTimer clock;
    clock.start();
    navigator.navigate(server->base() + "/endless");
    QVERIFY(waitUntilComplete(navigator));
    QCOMPARE(navigator.status(), 200);
    QCOMPARE(navigator.errorText(), QString());
    QVERIFY2(clock.elapsed() < 4000, "the navigation waited for a body");
}

void TestNavigator::newNavigationDropsTheRunningOne()
{
    Navigator navigator;
    navigator.setTimeout(200);
    navigator.navigate(server->base() + "/silent");
    QSignalSpy states(&navigator, &Navigator::readyStateChanged);
    navigator.navigate(server->base() + "/hop");
    // Dropping the first must not complete the second.
    QCOMPARE(navigator.readyState(), State::Loading);
    QVERIFY(waitUntilComplete(navigator));
    QCOMPARE(navigator.locationUrl(), server->base() + "/ok?video_id=A&t=TOKEN&x=1");
    QCOMPARE(navigator.errorText(), QString());
    // Past the first navigation's time limit, nothing of it arrives.
    QTest::qWait(300);
    QCOMPARE(states.size(), 1);
    QCOMPARE(navigator.locationUrl(), server->base() + "/ok?video_id=A&t=TOKEN&x=1");
    QCOMPARE(navigator.errorText(), QString());
}

// A navigation given up before its end (here by the next one, right away) is no longer read, and waits to be
// deleted: meanwhile it must not take in an endless answer.
void TestNavigator::droppedNavigationTakesInNoBody()
{
    standin::StandinServer standin;
    QVERIFY(standin.start());
    standin.addFault(*standin::FaultRule::parse(QStringLiteral("endless@/donate.asp")));

    Navigator navigator;
    navigator.navigate(standin.baseUrl() + "/donate.asp");
    navigator.navigate(standin.baseUrl() + "/klipora/about.asp");
    QVERIFY(waitUntilComplete(navigator));
    QCOMPARE(navigator.errorText(), QString());
    // The dropped answer keeps streaming for as long as the server is let.
    platform::ui::loop::processMessagesUntil([] { return false; }, 1000);
    const QList<standin::RecordedRequest> requests = standin.requests();
    QCOMPARE(requests.size(), 2);
    QCOMPARE(requests[0].path(), QByteArray("/donate.asp"));
    QVERIFY2(requests[0].bodyBytesSent < testsupport::loopbackSlackBytes,
             qPrintable(QString::number(requests[0].bodyBytesSent)));
}

void TestNavigator::silentServerTimesOut()
{
    Navigator navigator;
    navigator.setTimeout(150);
    navigator.navigate(server->base() + "/silent");
    QVERIFY(waitUntilComplete(navigator, 5000));
    QVERIFY(navigator.errorText().contains("timed out"));
    QCOMPARE(navigator.locationUrl(), server->base() + "/silent");
}

void TestNavigator::stopCompletesTheNavigation()
{
    Navigator navigator;
    navigator.navigate(server->base() + "/silent");
    QSignalSpy states(&navigator, &Navigator::readyStateChanged);
    navigator.stop();
    QCOMPARE(navigator.readyState(), State::Complete);
    QCOMPARE(states.size(), 1);
    QVERIFY(!navigator.errorText().isEmpty());
}

void TestNavigator::waitSleepsAndEndsAtItsTimeout()
{
    Navigator navigator;
    navigator.setTimeout(0); // the wait's own limit ends it
    navigator.navigate(server->base() + "/silent");
    QElapsedTimer clock;
    clock.start();
    const double cpuBefore = threadCpuMs();
    QVERIFY(!waitUntilComplete(navigator, 300));
    const double cpu = threadCpuMs() - cpuBefore;
    QVERIFY2(clock.elapsed() >= 290, qPrintable(QString::number(clock.elapsed())));
    QVERIFY2(clock.elapsed() < 3000, qPrintable(QString::number(clock.elapsed())));
    // A spinning wait would use the whole 300 ms of processor time.
    QVERIFY2(cpu < 60, qPrintable(QStringLiteral("%1 ms of processor time").arg(cpu)));
    QCOMPARE(navigator.readyState(), State::Loading);
}

void TestNavigator::standinPlayerAddressCarriesTheDownloadValue()
{
    standin::StandinServer standin;
    standin.setCatalogue(20, 3);
    QVERIFY(standin.start());
    const QString id = standin.catalogue()->video(4).id;

    Navigator navigator;
    navigator.navigate(standin.baseUrl() + "/v/" + id);
    QVERIFY(waitUntilComplete(navigator));
    QCOMPARE(navigator.status(), 200);
    const QString location = navigator.locationUrl();
    QVERIFY2(location.contains("&t=" + standin.downloadToken(id)), qPrintable(location));
    QVERIFY(location.contains("video_id=" + id));
}

// A server may close the connection a request went out on before it answers: a kept one it is closing just then,
// the one a redirect came on while its body is cut. The request is sent once more, on a fresh connection; a
// second close without an answer ends the navigation.
void TestNavigator::connectionClosedWithoutAnswerIsResentOnce_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<bool>("failed");
    QTest::newRow("player path closed once") << "1*close@/v/*" << false;
    QTest::newRow("redirect's target closed once") << "1*close@/player.swf" << false;
    QTest::newRow("player path closed every time") << "close@/v/*" << true;
}

void TestNavigator::connectionClosedWithoutAnswerIsResentOnce()
{
    QFETCH(QString, fault);
    QFETCH(bool, failed);
    standin::StandinServer standin;
    standin.setCatalogue(20, 3);
    standin.addFault(*standin::FaultRule::parse(fault));
    QVERIFY(standin.start());
    const QString id = standin.catalogue()->video(4).id;

    Navigator navigator;
    navigator.navigate(standin.baseUrl() + "/v/" + id);
    QVERIFY(waitUntilComplete(navigator));
    if (failed) {
        QCOMPARE(navigator.errorText(), QStringLiteral("Connection closed"));
        return;
    }
    QCOMPARE(navigator.errorText(), QString());
    QCOMPARE(navigator.status(), 200);
    QVERIFY(navigator.locationUrl().contains("&t=" + standin.downloadToken(id)));
}

QTEST_MAIN(TestNavigator)
#include "tst_platform_navigator.moc"
