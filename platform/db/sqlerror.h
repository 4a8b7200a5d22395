#pragma once

#include <QSqlError>
#include <QString>

namespace platform::db {

// The engine's own text of an error, or Qt's text when the engine gave none.
inline QString engineText(const QSqlError &error)
{
    const QString text = error.databaseText();
    return text.isEmpty() ? error.text() : text;
}

} // namespace platform::db
