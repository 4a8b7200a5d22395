// Times repainting a result list of 1,000 items whose thumbnails are all cached, in every style,
// offscreen, and the fill that puts them there. Each repaint paints the visible part of the list after a scroll
// step, as a user scrolling through the list would cause; the style switch itself is timed with its first paint.
// The fill counts the paints of the list's viewport and scroll bar that its additions caused, and the cost of
// the hourglass that every thumbnail paint sets and takes away is timed on its own.

#include "bench/support/offscreen.h"
#include "client/list/cacheblock.h"
#include "client/list/resultlist.h"
#include "client/list/thumbnaildraw.h"
#include "client/list/vekle.h"
#include "platform/ui/listview/listview.h"
#include "platform/ui/loop/screencursor.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QEvent>
#include <QPainter>
#include <QScrollBar>

#include <cstdio>

using namespace client;
using namespace client::list;
using namespace client::service;

namespace {

constexpr int kItems = 1000;
constexpr int kRounds = 200;
constexpr int kCursorRounds = 10000;

// Counts the paints a widget receives.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget *widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

QByteArray cachedThumbnail(int n)
{
    QImage picture(160, 120, QImage::Format_RGB32);
    picture.fill(QColor::fromHsv((n * 37) % 360, 200, 220));
    QPainter(&picture).drawText(picture.rect(), Qt::AlignCenter, QString::number(n));
    const QImage bitmap = thumbnailBitmap(picture);
    QBuffer block;
    block.open(QIODevice::WriteOnly);
    SaveGraphicBlock(block, &bitmap);
    return block.data();
}

const char *styleName(platform::ui::listview::ListStyle style)
{
    switch (style) {
    case platform::ui::listview::ListStyle::Thumbnail: return "Thumbnail";
    case platform::ui::listview::ListStyle::FilmStrip: return "Film Strip";
    case platform::ui::listview::ListStyle::Icon: return "Icon";
    case platform::ui::listview::ListStyle::SmallIcon: return "Small Icon";
    case platform::ui::listview::ListStyle::List: return "List";
    case platform::ui::listview::ListStyle::Report: return "Report";
    case platform::ui::listview::ListStyle::Tile: return "Tile";
    }
    return "?";
}

} // namespace

int main(int argc, char **argv)
{
    bench::offscreenUnlessSet();
    QApplication app(argc, argv);

    platform::ui::listview::ListView lv;
    configureResultList(lv);
    lv.resize(512, 551);

    // No file and no row exists: every picture must come from the caches.
    ThumbnailSources sources;
    sources.appPath = QStringLiteral("/nonexistent/");
    int drawn = 0;
    lv.setThumbnailDrawHandler([&](int item, QPainter &painter, const QRect &rect, bool &) {
        ++drawn;
        drawItemThumbnail(lv, item, painter, rect, sources);
    });

    QList<QByteArray> blocks;
    for (int n = 0; n < kItems; ++n)
        blocks.append(cachedThumbnail(n));

    // The list is on screen while it fills: each addition paints what it changed in view as it ends.
    lv.show();
    QApplication::processEvents();
    const PaintCounter viewportPaints(lv.activeView()->viewport());
    const PaintCounter barPaints(lv.activeView()->verticalScrollBar());
    QElapsedTimer fillTimer;
    fillTimer.start();
    for (int n = 0; n < kItems; ++n) {
        Video video;
        video.title = QStringLiteral("Video number %1 with a title long enough to wrap").arg(n);
        video.id = QStringLiteral("id%1").arg(n, 8, 10, QLatin1Char('0'));
        video.view_count = QString::number(n * 13);
        video.upload_time = QString::number(1170000000 + n * 3600);
        video.No = QString::number(n);
        Vekle(lv, video);
        lv.setCache(n, blocks[n]);
    }
    const double fillMs = double(fillTimer.nsecsElapsed()) / 1e6;
    QApplication::processEvents();

    std::printf("%d items, %d repaints per style, list %dx%d\n", kItems, kRounds, lv.width(), lv.height());
    std::printf("fill (each addition painted as it ends): %.1f ms, %d viewport paints, %d scroll bar paints\n",
                fillMs, viewportPaints.paints, barPaints.paints);

    QElapsedTimer cursorTimer;
    cursorTimer.start();
    for (int round = 0; round < kCursorRounds; ++round) {
        platform::ui::loop::setScreenCursor(platform::ui::loop::ScreenCursor::HourGlass);
        platform::ui::loop::setScreenCursor(platform::ui::loop::ScreenCursor::Default);
    }
    std::printf("hourglass set and taken away: %.3f us per thumbnail paint\n",
                double(cursorTimer.nsecsElapsed()) / 1e3 / kCursorRounds);
    std::printf("%-11s %12s %14s %16s\n", "style", "switch ms", "ms / repaint", "thumbnails/paint");
    for (platform::ui::listview::ListStyle style :
         {platform::ui::listview::ListStyle::Thumbnail, platform::ui::listview::ListStyle::FilmStrip, platform::ui::listview::ListStyle::Icon,
          platform::ui::listview::ListStyle::SmallIcon, platform::ui::listview::ListStyle::List, platform::ui::listview::ListStyle::Report,
          platform::ui::listview::ListStyle::Tile}) {
        QElapsedTimer timer;
        timer.start();
        lv.setView(style);
        QWidget *viewport = lv.activeView()->viewport();
        viewport->repaint();
        const double switchMs = double(timer.nsecsElapsed()) / 1e6;

        QAbstractItemView *view = lv.activeView();
        QScrollBar *bar = view->verticalScrollBar()->maximum() > 0 ? view->verticalScrollBar()
                                                                   : view->horizontalScrollBar();
        const int step = qMax(1, bar->maximum() / kRounds);
        drawn = 0;
        timer.restart();
        for (int round = 0; round < kRounds; ++round) {
            bar->setValue((round * step) % (bar->maximum() + 1));
            viewport->repaint();
        }
        const double perRepaint = double(timer.nsecsElapsed()) / 1e6 / kRounds;
        std::printf("%-11s %12.2f %14.3f %16.1f\n", styleName(style), switchMs, perRepaint,
                    double(drawn) / kRounds);
    }
    return 0;
}
