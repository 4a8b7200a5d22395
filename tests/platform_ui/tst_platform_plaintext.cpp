#include "platform/ui/application.h"
#include "platform/ui/bar.h"
#include "platform/ui/barbutton.h"
#include "platform/ui/messagesink.h"
#include "platform/ui/picture.h"
#include "platform/ui/plaintext.h"
#include "platform/ui/progressitem.h"
#include "tests/support/outsidetext.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>

#include <functional>
#include <memory>

using platform::ui::Application;
using testsupport::OutsidePictureSide;
using testsupport::toolTipShownText;

namespace {

// Long enough for any paint of a few widgets on a loaded machine; a widget that read an endless file
// would never get there.
constexpr qint64 PaintBound = 10000;

// How long painting a widget takes, in milliseconds.
qint64 paintTime(QWidget &widget)
{
    QElapsedTimer timer;
    timer.start();
    widget.grab();
    return timer.elapsed();
}

// Qt's own message sink, except that each box is looked at instead of run.
class BoxCatcher : public platform::ui::QtMessageSink
{
public:
    struct Seen
    {
        QMessageBox::Icon icon;
        QString title;
        Qt::TextFormat format;
        QString text;
        int textHeight = 0;     // of the label that shows the text
        qint64 paintTime = -1;  // not painted
    };

    QList<Seen> seen;

protected:
    void run(QMessageBox &box) override
    {
        Seen look{box.icon(), box.windowTitle(), box.textFormat(), box.text()};
        // Only a box that shows its text as written is painted: a box that took markup might never finish.
        if (look.format == Qt::PlainText) {
            for (const QLabel *label : box.findChildren<QLabel *>()) {
                if (label->text() == look.text)
                    look.textHeight = label->sizeHint().height();
            }
            look.paintTime = paintTime(box);
        }
        seen.append(look);
    }
};

// The labels the platform makes, each shown in a widget of its own.
struct ShownLabel
{
    std::unique_ptr<QWidget> widget;
    QLabel *label = nullptr;
    std::function<void(const QString &)> setText;
};

ShownLabel makeLabel(const QString &kind)
{
    ShownLabel made;
    if (kind == u"plain label") {
        made.widget = std::make_unique<QWidget>();
        made.label = platform::ui::plainLabel(QString(), made.widget.get());
        made.setText = [label = made.label](const QString &text) { label->setText(text); };
    } else if (kind == u"progress caption") {
        auto item = std::make_unique<platform::ui::ProgressItem>();
        made.label = item->findChild<QLabel *>();
        made.setText = [item = item.get()](const QString &text) { item->setCaption(text); };
        made.widget = std::move(item);
    } else {
        auto picture = std::make_unique<platform::ui::Picture>();
        made.label = picture.get();
        made.setText = [label = made.label](const QString &text) { label->setText(text); };
        made.widget = std::move(picture);
    }
    return made;
}

} // namespace

class PlainTextTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init() { Application::setTitle(QStringLiteral("Title <b>:)</b>")); }

    void boxesShowTextAsWritten_data();
    void boxesShowTextAsWritten();
    void labelsShowTextAsWritten_data();
    void labelsShowTextAsWritten();
    void toolTipsShowTextAsWritten_data();
    void toolTipsShowTextAsWritten();
    void toolTipThatQtShowsAsWrittenStaysAsItIs_data();
    void toolTipThatQtShowsAsWrittenStaysAsItIs();

private:
    void outsideTexts();

    QTemporaryDir m_dir;
    QString m_picture;
};

void PlainTextTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_picture = m_dir.filePath(QStringLiteral("picture.png"));
    QVERIFY(testsupport::writeOutsidePicture(m_picture));
}

void PlainTextTest::outsideTexts()
{
    QTest::addColumn<QString>("text");
    for (const auto &[name, text] : testsupport::outsideTexts(m_picture))
        QTest::newRow(name) << text;
}

void PlainTextTest::boxesShowTextAsWritten_data()
{
    outsideTexts();
}

// The error handler's box and the plain box, as Qt's sink builds them.
void PlainTextTest::boxesShowTextAsWritten()
{
    QFETCH(QString, text);
    BoxCatcher catcher;
    const platform::ui::ScopedMessageSink installed(catcher);

    // A sink that took markup would never finish building a box for some of the texts: a harmless text
    // goes first, so that such a sink fails the test instead of hanging it.
    Application::handleException(QStringLiteral("<b>first</b>"));
    QCOMPARE(catcher.seen.size(), 1);
    QCOMPARE(catcher.seen[0].format, Qt::PlainText);
    QCOMPARE(catcher.seen[0].text, QStringLiteral("<b>first</b>."));

    Application::handleException(text);
    Application::showMessage(text);
    QCOMPARE(catcher.seen.size(), 3);
    const BoxCatcher::Seen &error = catcher.seen[1];
    const BoxCatcher::Seen &plain = catcher.seen[2];
    QCOMPARE(error.icon, QMessageBox::Critical);
    QCOMPARE(plain.icon, QMessageBox::NoIcon);
    for (const BoxCatcher::Seen &box : {error, plain}) {
        QCOMPARE(box.title, Application::title());
        QCOMPARE(box.format, Qt::PlainText);
        QVERIFY2(box.textHeight > 0 && box.textHeight < OutsidePictureSide / 2,
                 qPrintable(QString::number(box.textHeight)));
        QVERIFY(box.paintTime >= 0 && box.paintTime < PaintBound);
    }
    QCOMPARE(error.text, Application::errorText(text));
    QCOMPARE(plain.text, text);
}

void PlainTextTest::labelsShowTextAsWritten_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("text");
    for (const char *kind : {"plain label", "progress caption", "picture"}) {
        for (const auto &[name, text] : testsupport::outsideTexts(m_picture))
            QTest::addRow("%s, %s", kind, name) << QString::fromLatin1(kind) << text;
    }
}

void PlainTextTest::labelsShowTextAsWritten()
{
    QFETCH(QString, kind);
    QFETCH(QString, text);
    const ShownLabel made = makeLabel(kind);
    QVERIFY(made.label);
    // Before the text goes in: a label that took markup would never return from taking some of these.
    QCOMPARE(made.label->textFormat(), Qt::PlainText);
    made.setText(text);
    QCOMPARE(made.label->text(), text);
    made.widget->show();
    QVERIFY(QTest::qWaitForWindowExposed(made.widget.get()));
    QVERIFY(paintTime(*made.widget) < PaintBound);
    // No picture is drawn: the label stands as tall as its lines of text.
    QVERIFY2(made.label->sizeHint().height() < OutsidePictureSide / 2,
             qPrintable(QString::number(made.label->sizeHint().height())));
}

void PlainTextTest::toolTipsShowTextAsWritten_data()
{
    outsideTexts();
}

// The hints of bar buttons, of sub-menu buttons and of menu entries, and Qt's tooltip showing one.
void PlainTextTest::toolTipsShowTextAsWritten()
{
    QFETCH(QString, text);
    platform::ui::Bar bar(QStringLiteral("bar"));
    const platform::ui::BarButton *button = bar.addButton(QStringLiteral("button"), QStringLiteral("caption"), text);
    QMenu *menu = bar.addSubMenu(text, QStringLiteral("menu"));
    const QAction *entry = platform::ui::addMenuItem(menu, QStringLiteral("entry"), QStringLiteral("entry"), text);
    const QAction *subEntry = platform::ui::addMenuItem(platform::ui::addSubMenu(menu, QStringLiteral("sub")),
                                                        QStringLiteral("subEntry"), QStringLiteral("entry"), text);
    QCOMPARE(toolTipShownText(button->toolTip()), text);
    QCOMPARE(toolTipShownText(menu->parentWidget()->toolTip()), text);
    QCOMPARE(toolTipShownText(entry->toolTip()), text);
    QCOMPARE(toolTipShownText(subEntry->toolTip()), text);
    QCOMPARE(toolTipShownText(platform::ui::plainToolTip(text)), text);

    // Shown by Qt, the tip draws no picture.
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    QToolTip::showText(bar.mapToGlobal(QPoint(2, 2)), button->toolTip(), &bar);
    QCOMPARE(QToolTip::text(), button->toolTip());
    const QLabel *tip = nullptr;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->inherits("QTipLabel") && widget->isVisible())
            tip = qobject_cast<QLabel *>(widget);
    }
    QVERIFY(tip);
    QVERIFY2(tip->sizeHint().height() < OutsidePictureSide / 2, qPrintable(QString::number(tip->sizeHint().height())));
    QToolTip::hideText();
}

void PlainTextTest::toolTipThatQtShowsAsWrittenStaysAsItIs_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QString();
    QTest::newRow("words") << QStringLiteral("Search by Tag");
    QTest::newRow("entity") << QStringLiteral("a &amp; b");
    QTest::newRow("tag on a later line") << QStringLiteral("one\n<b>two</b>");
}

void PlainTextTest::toolTipThatQtShowsAsWrittenStaysAsItIs()
{
    QFETCH(QString, text);
    QCOMPARE(platform::ui::plainToolTip(text), text);
}

QTEST_MAIN(PlainTextTest)
#include "tst_platform_plaintext.moc"
