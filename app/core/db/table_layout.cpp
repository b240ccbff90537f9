/*
 * Derives the SQL that creates and drops a table from its declaration, and answers which columns
 * an insert may leave out. createStatement() joins the definition() of each column, which ends
 * with its constraintText(), and then adds a key clause unless a column already declares the key
 * itself.
 */
#include "core/db/table_layout.h"

#include <cstring>

namespace quorvel::core::db {

namespace {
QString quoted(const char* name) { return u'"' + QString::fromUtf8(name) + u'"'; }
}  // namespace

// The search is case-sensitive, so a declaration has to write the keyword in capitals to be
// recognised here and in createStatement().
bool ColumnSpec::autoIncrement() const { return constraint && std::strstr(constraint, "AUTOINCREMENT") != nullptr; }

QString ColumnSpec::constraintText() const {
  QStringList parts;
  if (constraint) parts.append(QString::fromUtf8(constraint));
  // A Boolean column done with no declared constraint yields CHECK ("done" IN (0, 1)); with one,
  // the check follows it after a space.
  if (kind == ColumnKind::Boolean) parts.append(QStringLiteral("CHECK (%1 IN (0, 1))").arg(quoted(name)));
  return parts.join(u' ');
}

QString ColumnSpec::definition() const {
  QString text = quoted(name) + u' ' + QString::fromLatin1(sqlTypeOf(kind)) +
                 (nullable ? QStringLiteral(" NULL") : QStringLiteral(" NOT NULL"));
  if (defaultSql) text += QStringLiteral(" DEFAULT ") + QString::fromUtf8(defaultSql);
  const QString constraint = constraintText();
  if (!constraint.isEmpty()) text += u' ' + constraint;
  return text;
}

int TableLayout::columnIndex(const QString& column) const {
  for (size_t i = 0; i < columns.size(); ++i) {
    if (column == QLatin1String(columns[i].name)) return static_cast<int>(i);
  }
  // Callers must test for -1 before using the result as an index.
  return -1;
}

bool TableLayout::hasAutoIncrement() const {
  for (const ColumnSpec& column : columns) {
    if (column.autoIncrement()) return true;
  }
  return false;
}

bool TableLayout::singleIntegerKey() const {
  if (primaryKey.size() != 1) return false;
  const int index = columnIndex(QString::fromUtf8(primaryKey.front()));
  // The test for a negative index comes first, because a key name that is not among the columns
  // would otherwise become a huge size_t.
  return index >= 0 && columns[static_cast<size_t>(index)].kind == ColumnKind::Integer;
}

bool TableLayout::isRequired(int column) const {
  const ColumnSpec& spec = columns[static_cast<size_t>(column)];
  if (spec.nullable || spec.defaultSql || spec.autoIncrement()) return false;
  // SQLite fills in a single integer key when an insert omits it, since that column is the rowid.
  if (singleIntegerKey() && QLatin1String(spec.name) == QLatin1String(primaryKey.front())) return false;
  return true;
}

QStringList TableLayout::columnNames() const {
  QStringList names;
  for (const ColumnSpec& column : columns) names.append(QString::fromUtf8(column.name));
  return names;
}

QStringList TableLayout::primaryKeyNames() const {
  QStringList names;
  for (const char* key : primaryKey) names.append(QString::fromUtf8(key));
  return names;
}

QString TableLayout::createStatement() const {
  QStringList definitions;
  for (const ColumnSpec& column : columns) definitions.append(column.definition());
  QString text = QStringLiteral("CREATE TABLE IF NOT EXISTS ") + quoted(name) + QStringLiteral(" (") +
                 definitions.join(QStringLiteral(", "));
  // An AUTOINCREMENT column carries PRIMARY KEY in its own constraint, and SQLite rejects a table
  // that declares two primary keys.
  if (!primaryKey.empty() && !hasAutoIncrement()) {
    QStringList keys;
    for (const char* key : primaryKey) keys.append(quoted(key));
    text += QStringLiteral(", PRIMARY KEY (") + keys.join(QStringLiteral(", ")) + u')';
  }
  return text + QStringLiteral(");");
}

QString TableLayout::dropStatement() const { return QStringLiteral("DROP TABLE IF EXISTS ") + quoted(name) + u';'; }

}  // namespace quorvel::core::db
