#pragma once

#include "client/service/requestframe.h"
#include "platform/xml/xmldocument.h"
#include "tests/support/testfiles.h"

#include <QTemporaryDir>
#include <QtGlobal>

// An answer of the service as a reader meets it: written to a file, loaded into a document, its main element
// handed out. Each load replaces the one before, as a request's next answer does.
class AnswerDocument
{
public:
    platform::xml::XmlNode load(const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(QStringLiteral("answer.xml"));
        m_document.setActive(false);
        if (!testsupport::writeFile(path, bytes))
            qFatal("cannot write %s", qPrintable(path));
        m_document.setFileName(path);
        m_document.setActive(true);
        return client::service::mainElement(m_document);
    }

    platform::xml::XmlDocument &document() { return m_document; }

private:
    QTemporaryDir m_dir;
    platform::xml::XmlDocument m_document;
};
