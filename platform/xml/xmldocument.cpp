#include "platform/xml/xmldocument.h"

#include "platform/core/failure.h"
#include "platform/xml/documentstate.h"

#include <QFile>
#include <QXmlStreamReader>

namespace platform::xml {

QString tooDeepText()
{
    return QStringLiteral("The XML document nests its elements more than %1 levels deep").arg(maxElementDepth);
}

QString tooLargeText()
{
    return QStringLiteral("The XML document is larger than %1 MiB").arg(maxDocumentBytes / (1024 * 1024));
}

namespace {

constexpr qint64 readPieceBytes = 256 * 1024;

QByteArray readBounded(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw core::Failure(QStringLiteral("Cannot open the file \"%1\": %2").arg(fileName, file.errorString()));
    if (file.size() > maxDocumentBytes)
        throw core::Failure(tooLargeText());
    // The size read, not the size reported, is what counts: the file may grow while it is read. The buffer grows
    // with what arrives; one of the bound's size for every answer of a few KB would cost more than the answer.
    QByteArray content;
    for (qint64 wanted = file.size() + 1;;) {
        const QByteArray piece = file.read(wanted);
        content += piece;
        if (content.size() > maxDocumentBytes)
            throw core::Failure(tooLargeText());
        if (piece.size() < wanted)
            break;
        wanted = qMin<qint64>(readPieceBytes, maxDocumentBytes + 1 - content.size());
    }
    if (file.error() != QFileDevice::NoError)
        throw core::Failure(QStringLiteral("Cannot read the file \"%1\": %2").arg(fileName, file.errorString()));
    return content;
}

core::Failure parseError(int line, int column, const QString &message)
{
    return core::Failure(QStringLiteral("XML parse error at line %1, column %2: %3").arg(line).arg(column).arg(message));
}

// A pass with the stream reader, which keeps no tree, stops at the first element past the bound. It reads as
// the document's parser does (no namespace processing), and a text it cannot read is refused here too, so
// that no text reaches the parser without having been counted through to its end.
void refuseDeepNesting(const QByteArray &content)
{
    QXmlStreamReader reader(content);
    reader.setNamespaceProcessing(false);
    int depth = 0;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            if (++depth > maxElementDepth)
                throw core::Failure(tooDeepText());
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        case QXmlStreamReader::Invalid:
            throw parseError(int(reader.lineNumber()), int(reader.columnNumber()), reader.errorString());
        default:
            break;
        }
    }
}

} // namespace

XmlDocument::XmlDocument() : m_state(std::make_shared<DocumentState>()) {}

XmlDocument::~XmlDocument()
{
    setActive(false); // handles that outlive the document fail instead of reading a dead tree
}

bool XmlDocument::active() const
{
    return m_state->active;
}

void XmlDocument::setActive(bool active)
{
    if (active == m_state->active)
        return;
    ++m_state->load;
    m_state->active = false;
    m_state->dom = QDomDocument();
    if (!active)
        return;

    const QByteArray content = readBounded(m_fileName);
    refuseDeepNesting(content);
    QDomDocument dom;
    QString message;
    int line = 0;
    int column = 0;
    if (!dom.setContent(content, &message, &line, &column))
        throw parseError(line, column, message);
    if (dom.documentElement().isNull())
        throw core::Failure(QStringLiteral("XML parse error: the document has no root element"));
    m_state->dom = std::move(dom);
    m_state->active = true;
}

XmlNode XmlDocument::documentElement() const
{
    if (!m_state->active)
        throw core::Failure(QString::fromUtf16(noActiveDocumentText));
    return XmlNode(m_state, m_state->dom.documentElement());
}

} // namespace platform::xml
