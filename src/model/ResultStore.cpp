#include "model/ResultStore.h"

#include <cassert>
#include <cstring>
#include <utility>

#include "data/SqliteLibrary.h"

namespace model {
namespace {

constexpr int kKindShift = 61;
constexpr std::uint64_t kOffsetMask = (std::uint64_t{1} << kKindShift) - 1;
// A blob cell shows this many of its leading bytes; enough to recognise a magic number.
constexpr std::size_t kBlobBytesShown = 16;

}  // namespace

void ResultStore::Reset(std::vector<std::string> columns) {
    columns_ = std::move(columns);
    // A new result may be far smaller; give the previous one's memory back.
    bytes_ = {};
    cells_ = {};
    rowCount_ = 0;
    columnOfNext_ = 0;
}

std::size_t ResultStore::CellIndex(std::size_t row, std::size_t col) const {
    assert(col < columns_.size() && row < RowCount());
    return row * columns_.size() + col;
}

std::size_t ResultStore::CellBegin(std::size_t cell) const {
    return cell == 0 ? 0 : static_cast<std::size_t>(cells_[cell - 1] & kOffsetMask);
}

CellKind ResultStore::Kind(std::size_t row, std::size_t col) const {
    return static_cast<CellKind>(cells_[CellIndex(row, col)] >> kKindShift);
}

std::string_view ResultStore::Raw(std::size_t row, std::size_t col) const {
    const std::size_t cell = CellIndex(row, col);
    const std::size_t begin = CellBegin(cell);
    const std::size_t end = static_cast<std::size_t>(cells_[cell] & kOffsetMask);
    return std::string_view(bytes_.data() + begin, end - begin);
}

std::string ResultStore::CellText(std::size_t row, std::size_t col) const {
    switch (Kind(row, col)) {
        case CellKind::kNull:
            return "null";
        case CellKind::kBlob: {
            static constexpr char kHex[] = "0123456789ABCDEF";
            const std::string_view bytes = Raw(row, col);
            std::string text = "BLOB " + std::to_string(bytes.size()) + " 字节";
            if (bytes.empty()) return text;
            text += ':';
            const std::size_t shown =
                bytes.size() < kBlobBytesShown ? bytes.size() : kBlobBytesShown;
            for (std::size_t i = 0; i < shown; ++i) {
                const auto b = static_cast<unsigned char>(bytes[i]);
                text += ' ';
                text += kHex[b >> 4];
                text += kHex[b & 0x0F];
            }
            if (shown < bytes.size()) text += " …";
            return text;
        }
        case CellKind::kInteger:
        case CellKind::kFloat:
        case CellKind::kText:
            break;
    }
    return std::string(Raw(row, col));
}

std::size_t ResultStore::MemoryBytes() const {
    std::size_t total = sizeof(*this) + bytes_.capacity() +
                        cells_.capacity() * sizeof(std::uint64_t) +
                        columns_.capacity() * sizeof(std::string);
    for (const std::string& name : columns_) total += name.capacity();
    return total;
}

void ResultStore::Append(CellKind kind, std::string_view bytes) {
    assert(!columns_.empty());
    if (bytes.size() > byteLimit_ - bytes_.size()) throw std::bad_alloc();
    if (!bytes.empty()) {
        std::memcpy(bytes_.Reserve(bytes.size()), bytes.data(), bytes.size());
        bytes_.Commit(bytes.size());
    }
    *cells_.Reserve(1) = static_cast<std::uint64_t>(bytes_.size()) |
                         (static_cast<std::uint64_t>(kind) << kKindShift);
    cells_.Commit(1);
    if (++columnOfNext_ == columns_.size()) {
        columnOfNext_ = 0;
        ++rowCount_;
    }
}

void ResultStore::swap(ResultStore& other) noexcept {
    columns_.swap(other.columns_);
    bytes_.swap(other.bytes_);
    cells_.swap(other.cells_);
    std::swap(rowCount_, other.rowCount_);
    std::swap(columnOfNext_, other.columnOfNext_);
}

std::vector<std::string> ColumnNamesOf(const data::SqliteLibrary& db, const data::Statement& stmt) {
    const int count = db.ColumnCount(stmt);
    std::vector<std::string> names;
    names.reserve(static_cast<std::size_t>(count > 0 ? count : 0));
    for (int col = 0; col < count; ++col) names.push_back(db.ColumnName(stmt, col));
    return names;
}

void AppendCurrentRow(ResultStore& store, const data::SqliteLibrary& db,
                      const data::Statement& stmt) {
    const int count = static_cast<int>(store.ColumnCount());
    data::SqliteLibrary::NumberScratch scratch;
    for (int col = 0; col < count; ++col) {
        int type = SQLITE_NULL;
        const std::string_view bytes = db.ColumnView(stmt, col, &type, scratch);
        CellKind kind = CellKind::kText;
        switch (type) {
            case SQLITE_NULL:
                kind = CellKind::kNull;
                break;
            case SQLITE_INTEGER:
                kind = CellKind::kInteger;
                break;
            case SQLITE_FLOAT:
                kind = CellKind::kFloat;
                break;
            case SQLITE_BLOB:
                kind = CellKind::kBlob;
                break;
            default:
                break;
        }
        store.Append(kind, bytes);
    }
}

}  // namespace model
