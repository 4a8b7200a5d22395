/*
 * Builds XML answers of the video list request for the service tests. listAnswer writes an ok
 * ut_response with an optional total and one element per video, named by AnswerVideo.name.
 * numberedVideos makes a run of such videos with numbered ids and pictures.
 */
#include "listanswer.h"

QByteArray listAnswer(const QString *total, const QList<AnswerVideo> &videos)
{
    QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ut_response status=\"ok\">\n<video_list>\n");
    // A null total leaves out the total element; the overload taking a reference always writes
    // one.
    if (total)
        xml += QStringLiteral("<total>%1</total>\n").arg(total->toHtmlEscaped());
    for (const AnswerVideo &video : videos) {
        xml += u'<' + video.name + u'>';
        // An empty id leaves out the id element, yet the title, author and url still embed that
        // empty id.
        if (!video.id.isEmpty())
            xml += QStringLiteral("<id>%1</id>").arg(video.id);
        xml += QStringLiteral("<title>Title of %1</title><author>author%1</author><length_seconds>61</length_seconds>"
                              "<rating_avg>4.5</rating_avg><rating_count>7</rating_count>"
                              "<description>About &amp; more</description><view_count>100</view_count>"
                              "<upload_time>1170000000</upload_time><comment_count>3</comment_count>"
                              "<tags>a b</tags><url>http://svc.test/watch?v=%1</url>")
                   .arg(video.id);
        // The thumbnail URL is escaped because it goes into the XML as text.
        xml += QStringLiteral("<thumbnail_url>%1</thumbnail_url><embed_status>ok</embed_status>")
                   .arg(video.thumbnailUrl.toHtmlEscaped());
        xml += QStringLiteral("</") + video.name + QStringLiteral(">\n");
    }
    xml += QStringLiteral("</video_list>\n</ut_response>\n");
    return xml.toUtf8();
}

QByteArray listAnswer(const QString &total, const QList<AnswerVideo> &videos)
{
    return listAnswer(&total, videos);
}

QList<AnswerVideo> numberedVideos(int first, int count, const QString &thumbBase)
{
    QList<AnswerVideo> videos;
    for (int n = first; n < first + count; ++n)
        videos.append({QStringLiteral("vid%1").arg(n), QStringLiteral("video"), thumbBase + QString::number(n) + ".jpg"});
    return videos;
}
