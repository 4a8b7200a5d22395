/*
 * Builds the database connection string from fixed provider options around one variable part, the
 * database path, which is the program folder followed by DatabaseFileName.
 */
#include "client/service/connectionstring.h"

namespace client::service {

// appPath is appended as given, so it must end with its separator: for "/opt/app/" the data source
// becomes "/opt/app/varnelo.mdb".
QString connectionString(const QString &appPath)
{
    // The provider keys are kept as written; the data layer reads "Data Source" and ignores the rest.
    return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;User ID=Admin;Data Source=")
        + appPath + QLatin1String(DatabaseFileName)
        + QStringLiteral(";Mode=Share Deny None;Extended Properties=\"\";")
        + QStringLiteral("Jet OLEDB:System database=\"\";Jet OLEDB:Registry Path=\"\";Jet OLEDB:Database Password=\"\";"
                         "Jet OLEDB:Engine Type=5;")
        + QStringLiteral("Jet OLEDB:Database Locking Mode=1;Jet OLEDB:Global Partial Bulk Ops=2;"
                         "Jet OLEDB:Global Bulk Transactions=1;")
        + QStringLiteral("Jet OLEDB:New Database Password=\"\";Jet OLEDB:Create System Database=False;"
                         "Jet OLEDB:Encrypt Database=False;")
        + QStringLiteral("Jet OLEDB:Don't Copy Locale on Compact=False;"
                         "Jet OLEDB:Compact Without Replica Repair=False;Jet OLEDB:SFP=False");
}

} // namespace client::service
