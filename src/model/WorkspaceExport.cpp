// The workspace's exports and copies: a table or the rows on show to a file, an object's CREATE
// statement, rows as INSERT statements.
#include "model/ModelText.h"
#include "model/TableSource.h"
#include "model/Workspace.h"

namespace model {

template <class T>
T Workspace::RunExportPass(const std::optional<SchemaObject>& object,
                           const std::function<T(ExportSource&, const ExportHooks&)>& pass) {
    ExportHooks hooks;
    hooks.progress = [this] { return OnProgress(); };
    TableSource table(session_, object ? object->name : std::string());
    StoreSource store(*onShow_);
    ExportSource& source = object ? static_cast<ExportSource&>(table) : store;
    const RunScope run(*this);
    return pass(source, hooks);
}

std::optional<GbkFinding> Workspace::CheckExportGbk(const std::optional<SchemaObject>& object,
                                                    const ExportChoice& choice) {
    if (running_ || (object && !IsOpen())) return std::nullopt;
    base::Result<GbkFinding> found = RunExportPass<base::Result<GbkFinding>>(
        object, [&](ExportSource& source, const ExportHooks& hooks) {
            return CheckGbk(source, choice.options.header, hooks);
        });
    if (found) return *found;
    Note(found.error().message);
    listener_.PageChosen(ResultPage::kOutcome);
    return std::nullopt;
}

void Workspace::Export(const std::optional<SchemaObject>& object, ExportChoice choice) {
    if (running_ || (object && !IsOpen())) return;
    // SQL names a table: the exported one, the one the rows on show came from, else the name
    // that says they are a query's; a table's own CREATE statement goes first.
    const std::optional<SchemaObject>& from = object ? object : rowsSource_;
    choice.options.table = from ? from->name : text::kQueryResultName;
    choice.options.createSql.clear();
    if (choice.options.format == ExportFormat::kSql && from && from->kind == ObjectKind::kTable) {
        if (base::Result<std::string> created = session_.CreateSqlOf(*from))
            choice.options.createSql = *created;
    }
    const base::Result<std::uint64_t> written = RunExportPass<base::Result<std::uint64_t>>(
        object, [&](ExportSource& source, const ExportHooks& hooks) {
            return WriteExport(source, choice, hooks);
        });
    Note(written ? ExportedLine(*written, choice.path) : written.error().message);
    listener_.PageChosen(ResultPage::kOutcome);
}

base::Result<std::string> Workspace::CreateStatementOf(const SchemaObject& object) {
    base::Result<std::string> created = session_.CreateSqlOf(object);
    if (created && !created->empty() && !created->ends_with(';')) *created += ';';
    return created;
}

std::string Workspace::InsertStatements(std::span<const RowRange> ranges) const {
    return BuildInsertText(*onShow_, ranges,
                           rowsSource_ ? rowsSource_->name : text::kQueryResultName);
}

}  // namespace model
