#include "platform/db/appendedrow.h"

#include "platform/core/failure.h"

namespace platform::db {

AppendedRow::AppendedRow(DataSet &dataSet) : m_dataSet(&dataSet)
{
    dataSet.Append();
    m_row = dataSet.GetBookmark();
}

AppendedRow::~AppendedRow()
{
    if (!pending())
        return;
    try {
        m_dataSet->Cancel();
    } catch (...) {
        // Only an event handler after the cancel can throw; the row is gone by then, and a destructor
        // that ends an error's unwinding must not throw a second one.
    }
}

bool AppendedRow::pending() const
{
    // Another append, a navigation or a close drops this row; a row that replaced it is not this object's.
    return m_dataSet && m_dataSet->Active() && m_dataSet->state() == DataSet::State::Insert
        && m_dataSet->GetBookmark().serial == m_row.serial;
}

void AppendedRow::post()
{
    if (!m_dataSet || !m_dataSet->Active())
        throw core::Failure(DataSet::ClosedMessage);
    // A row that is gone would otherwise be reported stored.
    if (!pending())
        throw core::Failure(QStringLiteral("The row is no longer in the dataset"));
    m_dataSet->Post();
}

} // namespace platform::db
