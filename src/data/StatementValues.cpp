// The values that go into a statement and come out of it: binding parameters, and reading a
// cell with its storage class in one go.
#include <cassert>
#include <climits>

#include "data/SqliteApi.h"
#include "data/SqliteLibrary.h"

namespace data {

int SqliteLibrary::CanBind(const Statement& stmt) {
    if (!loaded_) return kNotLoaded;
    if (!stmt) return Fail(SQLITE_MISUSE, "no statement");
    assert(stmt.lib_ == this);
    ClearOwnError();
    return SQLITE_OK;
}

int SqliteLibrary::BindInt64(Statement& stmt, int index, std::int64_t value) {
    if (const int rc = CanBind(stmt); rc != SQLITE_OK) return rc;
    return api_->bindInt64(stmt.stmt_, index, value);
}

int SqliteLibrary::BindDouble(Statement& stmt, int index, double value) {
    if (const int rc = CanBind(stmt); rc != SQLITE_OK) return rc;
    return api_->bindDouble(stmt.stmt_, index, value);
}

int SqliteLibrary::BindText(Statement& stmt, int index, std::string_view value) {
    if (const int rc = CanBind(stmt); rc != SQLITE_OK) return rc;
    if (value.size() >= static_cast<std::size_t>(INT_MAX))
        return Fail(SQLITE_TOOBIG, "text too long");
    // A null pointer would bind NULL, so an empty view points at a real empty text.
    const char* bytes = value.data() ? value.data() : "";
    return api_->bindText(stmt.stmt_, index, bytes, static_cast<int>(value.size()),
                          SQLITE_TRANSIENT);
}

int SqliteLibrary::BindBlob(Statement& stmt, int index, std::span<const std::uint8_t> value) {
    if (const int rc = CanBind(stmt); rc != SQLITE_OK) return rc;
    if (value.size() >= static_cast<std::size_t>(INT_MAX))
        return Fail(SQLITE_TOOBIG, "blob too long");
    static const std::uint8_t kNoBytes = 0;  // as in BindText: never a null pointer
    const void* bytes = value.data() ? value.data() : &kNoBytes;
    return api_->bindBlob(stmt.stmt_, index, bytes, static_cast<int>(value.size()),
                          SQLITE_TRANSIENT);
}

int SqliteLibrary::BindNull(Statement& stmt, int index) {
    if (const int rc = CanBind(stmt); rc != SQLITE_OK) return rc;
    return api_->bindNull(stmt.stmt_, index);
}

int SqliteLibrary::ClearBindings(Statement& stmt) {
    if (!loaded_) return kNotLoaded;
    if (!stmt) return SQLITE_OK;
    ClearOwnError();
    return api_->clearBindings(stmt.stmt_);
}

SqliteLibrary::Value SqliteLibrary::ColumnValue(const Statement& stmt, int col) const {
    Value v;
    if (!stmt) return v;
    const SqliteApi& api = *api_;
    if (api.columnValue) {
        // One call into the statement, then the value object alone. SQLite calls such a value
        // unprotected; its reads are safe here since Open takes no per-connection mutex
        // (SQLITE_OPEN_NOMUTEX) and one thread uses each connection.
        sqlite3_value* value = api.columnValue(stmt.stmt_, col);
        switch (api.valueType(value)) {
            case SQLITE_INTEGER:
                v.type = SQLITE_INTEGER;
                v.integer = api.valueInt64(value);
                return v;
            case SQLITE_FLOAT:
                v.type = SQLITE_FLOAT;
                v.real = api.valueDouble(value);
                return v;
            case SQLITE_BLOB: {
                const auto* bytes = static_cast<const char*>(api.valueBlob(value));
                v.type = SQLITE_BLOB;
                if (bytes)
                    v.bytes =
                        std::string_view(bytes, static_cast<std::size_t>(api.valueBytes(value)));
                return v;
            }
            case SQLITE_NULL:
                return v;
            default: {
                const auto* text = reinterpret_cast<const char*>(api.valueText(value));
                if (!text) return v;  // out of memory converting: as ColumnText, NULL
                v.type = SQLITE_TEXT;
                v.bytes = std::string_view(text, static_cast<std::size_t>(api.valueBytes(value)));
                return v;
            }
        }
    }
    const int type = api.columnType ? api.columnType(stmt.stmt_, col) : SQLITE_TEXT;
    switch (type) {
        case SQLITE_INTEGER:
            v.type = type;
            v.integer = api.columnInt64(stmt.stmt_, col);
            return v;
        case SQLITE_FLOAT:
            v.type = type;
            v.real = api.columnDouble(stmt.stmt_, col);
            return v;
        case SQLITE_BLOB: {
            // As a blob, not as text: in a UTF-16 database the text form would be converted bytes.
            const auto* bytes = static_cast<const char*>(api.columnBlob(stmt.stmt_, col));
            const int size = api.columnBytes(stmt.stmt_, col);
            v.type = type;
            if (bytes) v.bytes = std::string_view(bytes, static_cast<std::size_t>(size));
            return v;
        }
        case SQLITE_NULL:
            return v;
        default: {
            // Text first, then its length: the documented order that keeps the pointer valid. No
            // text means NULL (or memory ran out converting, which ColumnText treats alike).
            const auto* text = reinterpret_cast<const char*>(api.columnText(stmt.stmt_, col));
            if (!text) return v;
            v.type = SQLITE_TEXT;
            v.bytes =
                std::string_view(text, static_cast<std::size_t>(api.columnBytes(stmt.stmt_, col)));
            return v;
        }
    }
}

}  // namespace data
