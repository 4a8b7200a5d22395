#include "client/service/requestframe.h"

#include "client/service/downloadtofile.h"

#include "platform/core/failure.h"
#include "platform/ui/loop/screencursor.h"
#include "platform/xml/xmldocument.h"

#include <QFile>

namespace client::service {

namespace {

class CleanUp
{
public:
    CleanUp(const QString &answerPath, platform::xml::XmlDocument &document)
        : m_answerPath(answerPath), m_document(document)
    {
    }
    ~CleanUp()
    {
        QFile::remove(m_answerPath); // a file that cannot be removed is left; the next request overwrites it
        platform::ui::loop::setScreenCursor(platform::ui::loop::ScreenCursor::Default);
        m_document.setActive(false);
    }
    CleanUp(const CleanUp &) = delete;
    CleanUp &operator=(const CleanUp &) = delete;

private:
    const QString &m_answerPath;
    platform::xml::XmlDocument &m_document;
};

} // namespace

void runAnswerRequest(const QString &url, const QString &answerPath, platform::xml::XmlDocument &document,
                      const std::function<void()> &read)
{
    document.setActive(false);
    const CleanUp cleanUp(answerPath, document);
    // An answer larger than the document may load is refused as it arrives, before it can fill the disk.
    if (!DownloadToFile(url, answerPath, platform::xml::maxDocumentBytes))
        throw platform::core::Failure(QString::fromLatin1(internetProblemText));
    if (!QFile::exists(answerPath))
        throw platform::core::Failure(QString::fromLatin1(answerFileErrorText));
    document.setFileName(answerPath);
    document.setActive(true);
    read();
}

platform::xml::XmlNode mainElement(const platform::xml::XmlDocument &document)
{
    return document.documentElement().child(0);
}

} // namespace client::service
