/*
 * Turns typed reads and writes of documents into parameterised SQLite statements on one table,
 * whose columns are id, doc and a "q_" column per query field. The calls first ask the shared
 * connection for its database handle and then build their SQL from quoted schema names, while ids,
 * documents and filter values travel as bound parameters. Reads decode the doc blob; the "q_"
 * columns serve filtering. Both writers fill those columns from the document they encode, so blob
 * and columns stay in step. Upsert tries an update and falls back to Insert, which also chooses
 * ids for documents without one.
 */
#include "platform/io/Collection.h"

#include <algorithm>

#include "platform/io/DocumentStoreError.h"
#include "platform/io/SqliteDetail.h"

namespace cb::platform::io {

using detail::Quote;
using detail::Statement;

namespace {

// The prefix keeps a query field from colliding with the table's own columns: a field named "id"
// is stored as "q_id".
std::string QueryColumn(const std::string& field) { return Quote("q_" + field); }

// Parameters borrows pointers into the filter that built the clause, so the filter must outlive
// the clause and its binding.
struct WhereClause {
    std::string Sql;
    std::vector<const Value*> Parameters;
};

// Numbers placeholders from firstParameter, counting just the conditions that carry a value. With
// firstParameter 1 and the conditions A = 5, B null, C = "x", the text is WHERE q_A = ?1 AND q_B
// IS NULL AND q_C = ?2 (names quoted), with two parameters. A filter without conditions gives
// empty text, which selects every row.
WhereClause BuildWhere(const CollectionSchema& schema, const Filter& filter, int firstParameter) {
    WhereClause where;
    int parameter = firstParameter;
    for (const auto& condition : filter.Conditions()) {
        const auto& fields = schema.QueryFields;
        // The field name becomes part of the SQL text, so it has to match a schema field exactly,
        // case included.
        if (std::find(fields.begin(), fields.end(), condition.Field) == fields.end()) {
            throw DocumentStoreError(DocumentStoreErrorCode::InvalidArgument,
                                     "filter on " + condition.Field + ", which is no query field of " + schema.Name);
        }
        where.Sql += where.Sql.empty() ? " WHERE " : " AND ";
        // In SQL "= NULL" is not true for any row, so a null condition needs IS NULL; it takes no
        // placeholder number and adds no parameter.
        if (std::holds_alternative<std::monostate>(condition.Equals)) {
            where.Sql += QueryColumn(condition.Field) + " IS NULL";
        } else {
            where.Sql += QueryColumn(condition.Field) + " = ?" + std::to_string(parameter++);
            where.Parameters.push_back(&condition.Equals);
        }
    }
    return where;
}

// Must be given the same firstParameter as BuildWhere, since the values are matched to
// placeholders purely by counting up in the same order.
void BindWhere(Statement& statement, const WhereClause& where, int firstParameter) {
    int parameter = firstParameter;
    for (const Value* value : where.Parameters) {
        statement.Bind(parameter++, *value);
    }
}

// Expects a statement standing on a row whose first two columns are id and doc, in that order. The
// id is set from its column after decoding.
Document ReadDocument(const Statement& statement) {
    Document document = detail::DecodeDocument(statement.ColumnBlob(1));
    document.SetId(statement.ColumnId(0));
    return document;
}

}  // namespace

Collection::Collection(std::shared_ptr<detail::Connection> connection, CollectionSchema schema, bool exists)
    : connection_(std::move(connection)), schema_(std::move(schema)), exists_(exists) {}

std::optional<Document> Collection::FindById(const DocumentId& id) const {
    sqlite3* db = connection_->Require();
    // Asked after Require, so a missing table does not hide a failure of the connection.
    if (!exists_) {
        return std::nullopt;
    }
    Statement statement(db, "SELECT id, doc FROM " + Quote(schema_.Name) + " WHERE id = ?1");
    statement.Bind(1, id);
    if (!statement.Step()) {
        return std::nullopt;
    }
    return ReadDocument(statement);
}

std::optional<Document> Collection::FindOne(const Filter& filter) const {
    sqlite3* db = connection_->Require();
    // Built before the exists_ test, so a filter on an unknown field throws even when the table is
    // missing.
    const WhereClause where = BuildWhere(schema_, filter, 1);
    if (!exists_) {
        return std::nullopt;
    }
    // Replacing a document updates its row in place and leaves the rowid alone, which is why rowid
    // order serves as natural order.
    Statement statement(db, "SELECT id, doc FROM " + Quote(schema_.Name) + where.Sql + " ORDER BY rowid LIMIT 1");
    BindWhere(statement, where, 1);
    if (!statement.Step()) {
        return std::nullopt;
    }
    return ReadDocument(statement);
}

std::vector<Document> Collection::Find(const Filter& filter) const {
    sqlite3* db = connection_->Require();
    const WhereClause where = BuildWhere(schema_, filter, 1);
    std::vector<Document> documents;
    if (!exists_) {
        return documents;
    }
    Statement statement(db, "SELECT id, doc FROM " + Quote(schema_.Name) + where.Sql + " ORDER BY rowid");
    BindWhere(statement, where, 1);
    while (statement.Step()) {
        documents.push_back(ReadDocument(statement));
    }
    return documents;
}

int64_t Collection::Count(const Filter& filter) const {
    sqlite3* db = connection_->Require();
    const WhereClause where = BuildWhere(schema_, filter, 1);
    if (!exists_) {
        return 0;
    }
    Statement statement(db, "SELECT count(*) FROM " + Quote(schema_.Name) + where.Sql);
    BindWhere(statement, where, 1);
    return statement.Step() ? statement.ColumnInt(0) : 0;
}

std::vector<DocumentId> Collection::FindIdsInRange(const DocumentId& lower, const DocumentId& upper) const {
    sqlite3* db = connection_->Require();
    std::vector<DocumentId> ids;
    if (!exists_) {
        return ids;
    }
    // BETWEEN includes both ends; a lower bound above the upper one yields an empty list.
    Statement statement(db, "SELECT id FROM " + Quote(schema_.Name) + " WHERE id BETWEEN ?1 AND ?2 ORDER BY id");
    statement.Bind(1, lower);
    statement.Bind(2, upper);
    while (statement.Step()) {
        ids.push_back(statement.ColumnId(0));
    }
    return ids;
}

// Runs up to two statements: an UPDATE by id, then Insert when no row had that id. The id is
// required because the UPDATE has nothing else to find the row by.
void Collection::Upsert(const Document& document) {
    sqlite3* db = connection_->Require();
    if (connection_->ReadOnly) {
        throw DocumentStoreError(DocumentStoreErrorCode::ReadOnly, "write to read-only collection " + schema_.Name);
    }
    if (!document.Id()) {
        throw DocumentStoreError(DocumentStoreErrorCode::InvalidArgument,
                                 "upsert into " + schema_.Name + " of a document without an id");
    }
    const Bytes encoded = detail::EncodeDocument(document);
    const size_t fieldCount = schema_.QueryFields.size();
    // Update in place first so a replaced document keeps its position in natural order.
    std::string update = "UPDATE " + Quote(schema_.Name) + " SET doc = ?1";
    // Placeholder ?1 is the document, the fields start at ?2 and the id comes last: with two query
    // fields they are ?2 and ?3, and the id is ?4. The binding loop below must follow the same
    // numbering.
    for (size_t i = 0; i < fieldCount; ++i) {
        update += ", " + QueryColumn(schema_.QueryFields[i]) + " = ?" + std::to_string(i + 2);
    }
    update += " WHERE id = ?" + std::to_string(fieldCount + 2);
    {
        Statement statement(db, update);
        statement.BindBlob(1, encoded);
        for (size_t i = 0; i < fieldCount; ++i) {
            const Value* value = document.Find(schema_.QueryFields[i]);
            // A field the document lacks is still bound, as a default Value, so the column does
            // not keep the replaced document's value.
            statement.Bind(static_cast<int>(i + 2), value != nullptr ? *value : Value{});
        }
        statement.Bind(static_cast<int>(fieldCount + 2), *document.Id());
        statement.Step();
    }
    // SQLite counts a matched row as changed even when its new values equal the old, so zero means
    // that no row has this id. The count belongs to the latest write on the connection, so no
    // other write may come between.
    if (sqlite3_changes(db) == 0) {
        Insert(document);
    }
}

DocumentId Collection::Insert(const Document& document) {
    sqlite3* db = connection_->Require();
    if (connection_->ReadOnly) {
        throw DocumentStoreError(DocumentStoreErrorCode::ReadOnly, "write to read-only collection " + schema_.Name);
    }
    const std::string table = Quote(schema_.Name);
    DocumentId id;
    if (document.Id()) {
        id = *document.Id();
    } else {
        // The new id is one above both the largest rowid and the largest integer id: rowids up to
        // 7 and ids up to 40 give 41, an empty table gives 1. Ids of other types are passed over
        // by typeof. Each coalesce matters because SQLite's two-argument max is NULL as soon as
        // one argument is.
        Statement next(db, "SELECT max(coalesce((SELECT max(rowid) FROM " + table +
                               "), 0), coalesce((SELECT max(id) FROM " + table +
                               " WHERE typeof(id) = 'integer'), 0)) + 1");
        next.Step();
        id = DocumentId{next.ColumnInt(0)};
    }
    const size_t fieldCount = schema_.QueryFields.size();
    std::string insert = "INSERT INTO " + table + " (id, doc";
    std::string values = ") VALUES (?1, ?2";
    // Column list and value list grow together, so their order stays equal; the fields start at
    // ?3, after id and doc.
    for (size_t i = 0; i < fieldCount; ++i) {
        insert += ", " + QueryColumn(schema_.QueryFields[i]);
        values += ", ?" + std::to_string(i + 3);
    }
    Statement statement(db, insert + values + ")");
    statement.Bind(1, id);
    statement.BindBlob(2, detail::EncodeDocument(document));
    for (size_t i = 0; i < fieldCount; ++i) {
        const Value* value = document.Find(schema_.QueryFields[i]);
        statement.Bind(static_cast<int>(i + 3), value != nullptr ? *value : Value{});
    }
    statement.Step();
    return id;
}

}  // namespace cb::platform::io
