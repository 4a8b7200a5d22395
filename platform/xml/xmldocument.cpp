#include "platform/xml/xmldocument.h"

#include "platform/core/failure.h"
#include "platform/xml/documentstate.h"

#include <QFile>

namespace platform::xml {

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

    QFile file(m_fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw Failure(QStringLiteral("Cannot open the file \"%1\": %2").arg(m_fileName, file.errorString()));
    QDomDocument dom;
    QString message;
    int line = 0;
    int column = 0;
    if (!dom.setContent(&file, &message, &line, &column))
        throw Failure(QStringLiteral("XML parse error at line %1, column %2: %3").arg(line).arg(column).arg(message));
    if (dom.documentElement().isNull())
        throw Failure(QStringLiteral("XML parse error: the document has no root element"));
    m_state->dom = std::move(dom);
    m_state->active = true;
}

XmlNode XmlDocument::documentElement() const
{
    if (!m_state->active)
        throw Failure(QString::fromUtf16(noActiveDocumentText));
    return XmlNode(m_state, m_state->dom.documentElement());
}

} // namespace platform::xml
