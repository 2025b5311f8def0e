/*
 * Holds query result rows as pages of 64-bit cell words, each page with its own byte arena for
 * values that do not fit in a word, laid out as in ResultCells.h. Reset sets the width and rows
 * per page; then the Append calls add cells one at a time. A page is finished when its cells are
 * full or its bytes pass kPageBytes. A finished page that would push held memory past the budget
 * is written to a temporary file and later read back on demand into a small least-recently-used
 * cache. Readers go through Word, which finds a row's page and yields a view of its cells and
 * bytes.
 */
#include "model/ResultStore.h"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <cstring>
#include <utility>

#include "data/Platform.h"
#include "data/SqliteLibrary.h"
#include "model/ModelText.h"
#include "model/ResultCells.h"

namespace model {

using namespace cells;

namespace {

// Summarizes a blob as its size and the hex of at most kBlobBytesShown leading bytes. Example:
// bytes 01 AB FF give "BLOB 3 字节: 01 AB FF"; longer blobs end with " …".
std::string BlobText(std::string_view bytes) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string text = "BLOB " + std::to_string(bytes.size()) + " 字节";
    if (bytes.empty()) return text;
    text += ':';
    const std::size_t shown = std::min(bytes.size(), kBlobBytesShown);
    for (std::size_t i = 0; i < shown; ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        text += ' ';
        text += kHex[b >> 4];
        text += kHex[b & 0x0F];
    }
    if (shown < bytes.size()) text += " …";
    return text;
}

}  // namespace

// A setting counts only if the whole string is a decimal number of megabytes of at least 1.
// Anything else, such as "12x", "0" or empty, falls back to memory size.
std::size_t ResultBudgetFor(const char* budgetMbSetting, std::uint64_t physicalBytes) {
    constexpr std::uint64_t kMegabyte = std::uint64_t{1} << 20;
    constexpr std::uint64_t kCeiling = std::uint64_t{2} << 30;
    if (budgetMbSetting && *budgetMbSetting) {
        const char* end = budgetMbSetting + std::strlen(budgetMbSetting);
        std::uint64_t mb = 0;
        const auto parsed = std::from_chars(budgetMbSetting, end, mb);
        if (parsed.ec == std::errc() && parsed.ptr == end && mb >= 1) {
            // The megabyte count is capped so that the multiplication cannot overflow size_t.
            const std::uint64_t most = SIZE_MAX / kMegabyte;
            return static_cast<std::size_t>(std::min(mb, most) * kMegabyte);
        }
    }
    if (physicalBytes == 0) return static_cast<std::size_t>(kCeiling);
    // A quarter of physical memory, at most 2 GiB: 4 GiB of RAM gives 1 GiB and 16 GiB gives 2
    // GiB. Unknown memory (0) gives the 2 GiB ceiling.
    return static_cast<std::size_t>(std::min(physicalBytes / 4, kCeiling));
}

std::size_t DefaultResultBudget() {
    // Worked out once per process; later changes to the environment variable are not seen.
    static const std::size_t budget =
        ResultBudgetFor(std::getenv("DORVEL_RESULT_BUDGET_MB"), data::PhysicalMemoryBytes());
    return budget;
}

ResultStore::ResultStore() : budget_(DefaultResultBudget()) {}

// The new store starts in default state and swaps with other, which is left holding that default
// state.
ResultStore::ResultStore(ResultStore&& other) noexcept : ResultStore() {
    swap(other);
}

ResultStore& ResultStore::operator=(ResultStore&& other) noexcept {
    // The old contents of *this go into the temporary and are destroyed with it at the end of the
    // statement.
    ResultStore(std::move(other)).swap(*this);
    return *this;
}

ResultStore::~ResultStore() = default;

// width_ counts every stored column, hidden ones included; only the leading names are kept for
// display. Example: 5 columns with 2 hidden give width 5 and 3 names, and a hidden count above the
// width leaves no names.
void ResultStore::Reset(std::vector<std::string> columns, std::size_t hiddenColumns) {
    width_ = columns.size();
    columns.resize(width_ - std::min(hiddenColumns, width_));
    columns_ = std::move(columns);
    // A new result may be far smaller; give the previous one's memory and file back.
    std::vector<Page>().swap(pages_);
    std::vector<std::size_t>().swap(firstRows_);
    rowCount_ = 0;
    gone_.clear();
    columnOfNext_ = 0;
    // The largest whole number of rows that fits in kCellsPerPage cells. Example: width 3 gives
    // 5461 rows per page; a width above 16384 still gets 1 row.
    rowsPerPage_ = std::max<std::size_t>(1, kCellsPerPage / std::max<std::size_t>(1, width_));
    nextCell_ = nullptr;
    cellsLeft_ = 0;
    heldBytes_ = 0;
    appendedBytes_ = 0;
    // Spill creates a new file the first time this empty handle is tested.
    file_ = {};
    fileEnd_ = 0;
    failed_ = false;
    failureText_.clear();
    lastPage_ = 0;
    cache_ = {};
    useClock_ = 0;
}

// byteLimit_, budget_, spillDirectory_ and spillWriteLimit_ survive Reset, so only swap moves them
// between stores.
void ResultStore::swap(ResultStore& other) noexcept {
    using std::swap;
    swap(columns_, other.columns_);
    swap(width_, other.width_);
    swap(gone_, other.gone_);
    swap(pages_, other.pages_);
    swap(firstRows_, other.firstRows_);
    swap(rowCount_, other.rowCount_);
    swap(columnOfNext_, other.columnOfNext_);
    swap(rowsPerPage_, other.rowsPerPage_);
    swap(nextCell_, other.nextCell_);
    swap(cellsLeft_, other.cellsLeft_);
    swap(heldBytes_, other.heldBytes_);
    swap(appendedBytes_, other.appendedBytes_);
    swap(byteLimit_, other.byteLimit_);
    swap(budget_, other.budget_);
    swap(spillDirectory_, other.spillDirectory_);
    swap(spillWriteLimit_, other.spillWriteLimit_);
    swap(file_, other.file_);
    swap(fileEnd_, other.fileEnd_);
    swap(failed_, other.failed_);
    swap(failureText_, other.failureText_);
    swap(lastPage_, other.lastPage_);
    swap(cache_, other.cache_);
    swap(useClock_, other.useClock_);
}

void ResultStore::StartPage() {
    assert(width_ > 0);
    const std::size_t cells = rowsPerPage_ * width_;
    Page page;
    // The cell block is sized for a full page up front, so nextCell_ stays valid while the page
    // fills.
    std::uint64_t* first = page.cells.Reserve(cells);
    // Room for as many bytes as the page before took, so that the page is rarely moved while it
    // fills; what is left over goes back when it is full.
    if (!pages_.empty()) page.bytes.Reserve(std::min(pages_.back().byteCount + pages_.back().byteCount / 8, kPageBytes + kPageBytes / 8));
    // Reserving first means the push_back after pages_ grows cannot fail, so pages_ and firstRows_
    // stay the same length.
    firstRows_.reserve(firstRows_.size() + 1);
    pages_.push_back(std::move(page));  // the block, and so first, stays where it is
    firstRows_.push_back(rowCount_);
    nextCell_ = first;
    cellsLeft_ = cells;
}

void ResultStore::FinishPage() {
    Page& page = pages_.back();
    // A page is finished only at a row boundary, so its cell count is whole rows times width, and
    // no row spans two pages.
    page.cellCount = (rowCount_ - firstRows_.back()) * width_;
    page.cells.Commit(page.cellCount);
    page.cells.ShrinkToFit();
    page.byteCount = page.bytes.size();
    page.bytes.ShrinkToFit();
    nextCell_ = nullptr;
    cellsLeft_ = 0;
    // Size is measured after shrinking, so the budget sees only what the page actually keeps.
    const std::size_t size = PageMemory(page);
    // Example: with a 1 GiB budget, 100 KB short of it already held, a 200 KB page is spilled.
    if (heldBytes_ + size > budget_) Spill(page);
    // A page whose spill failed stays in memory and is counted as held.
    if (!page.inFile) heldBytes_ += size;
}

// Writes the page's cells and then its bytes back to back at the end of the file, then frees both
// buffers; the offset recorded is where the cells start.
void ResultStore::Spill(Page& page) {
    if (!file_) {
        auto made = data::TempFile::Create(spillDirectory_);
        if (!made) return Fail(made.error().message);
        file_ = std::move(*made);
    }
    const std::size_t cellBytes = page.cellCount * sizeof(std::uint64_t);
    const std::uint64_t total = cellBytes + page.byteCount;
    // The limit is tested in two steps so that fileEnd_ + total is never computed and cannot
    // overflow.
    if (total > spillWriteLimit_ || fileEnd_ > spillWriteLimit_ - total)
        return Fail("No space left on device");
    auto written = file_.WriteAt(fileEnd_, page.cells.data(), cellBytes);
    if (written && page.byteCount > 0)
        written = file_.WriteAt(fileEnd_ + cellBytes, page.bytes.data(), page.byteCount);
    if (!written) return Fail(written.error().message);
    // Page state changes only after both writes succeed; on failure the page is left as it was.
    page.fileOffset = fileEnd_;
    page.inFile = true;
    fileEnd_ += total;
    page.cells = {};
    page.bytes = {};
}

// Once failed_ is set, every Append call returns without storing anything, so the result ends at
// the last whole row.
void ResultStore::Fail(std::string reason) {
    // The page that could not be written stays in memory: every row read so far stays whole.
    failed_ = true;
    failureText_ = text::kSpillWriteFailedBefore + std::to_string(rowCount_) +
                   text::kSpillWriteFailedAfter + reason;
}

void ResultStore::AppendWord(std::uint64_t word) {
    *nextCell_++ = word;
    --cellsLeft_;
    if (++columnOfNext_ == width_) {
        columnOfNext_ = 0;
        ++rowCount_;
        // cellsLeft_ reaches zero exactly after rowsPerPage_ rows, because the page holds
        // rowsPerPage_ × width_ cells.
        if (cellsLeft_ == 0 || pages_.back().bytes.size() >= kPageBytes) FinishPage();
    }
}

// Gives room for size bytes at the end of the current page's arena and reports their offset within
// that page.
char* ResultStore::AppendBytes(std::size_t size, std::uint64_t* offset) {
    // The limit covers all bytes appended since Reset, spilled ones too. Written as a subtraction
    // so it cannot overflow while appendedBytes_ stays within byteLimit_. Passing it throws
    // std::bad_alloc to the caller.
    if (size > byteLimit_ - appendedBytes_) throw std::bad_alloc();
    PlainBuffer<char>& bytes = pages_.back().bytes;
    *offset = bytes.size();
    // The offset must fit the word's 40 offset bits.
    assert(*offset + size <= kOffsetMask);
    char* at = bytes.Reserve(size);
    bytes.Commit(size);
    appendedBytes_ += size;
    return at;
}

// An empty value takes no arena bytes and gets offset 0, which ArenaBytes reads as empty from its
// zero length.
void ResultStore::AppendArenaCell(unsigned tag, std::string_view value) {
    if (failed_) return;
    if (cellsLeft_ == 0) StartPage();
    const std::uint64_t size = value.size();
    std::uint64_t offset = 0;
    // Values of kLongLength bytes or more (2097151 here) get an 8-byte length prefix, and the
    // word's length field holds kLongLength.
    if (size >= kLongLength) {
        char* at = AppendBytes(sizeof size + value.size(), &offset);
        std::memcpy(at, &size, sizeof size);
        std::memcpy(at + sizeof size, value.data(), value.size());
    } else if (size > 0) {
        std::memcpy(AppendBytes(value.size(), &offset), value.data(), value.size());
    }
    // Example: 5 bytes of text at offset 100 give kTagText << 61 | 5 << 40 | 100.
    AppendWord(Tagged(tag, std::min(size, kLongLength) << kLengthShift | offset));
}

void ResultStore::AppendNull() {
    if (failed_) return;
    if (cellsLeft_ == 0) StartPage();
    AppendWord(Tagged(kTagNull, 0));
}

void ResultStore::AppendInteger(std::int64_t value) {
    if (failed_) return;
    if (cellsLeft_ == 0) StartPage();
    // Values from -2^60 to 2^60 - 1 sit in the word; 2^60 itself goes to the arena.
    if (FitsInWord(value)) {
        // The mask clears the three top sign bits so the tag can sit there; InlineInteger
        // sign-extends them back, so -1 is stored as 61 one-bits.
        AppendWord(Tagged(kTagInteger, static_cast<std::uint64_t>(value) & kValueMask));
        return;
    }
    std::uint64_t offset = 0;
    std::memcpy(AppendBytes(sizeof value, &offset), &value, sizeof value);
    AppendWord(Tagged(kTagWideInteger, offset));
}

// A real always takes 8 arena bytes.
void ResultStore::AppendReal(double value) {
    if (failed_) return;
    if (cellsLeft_ == 0) StartPage();
    std::uint64_t offset = 0;
    std::memcpy(AppendBytes(sizeof value, &offset), &value, sizeof value);
    AppendWord(Tagged(kTagReal, offset));
}

void ResultStore::AppendText(std::string_view utf8) {
    AppendArenaCell(kTagText, utf8);
}

void ResultStore::AppendBlob(std::string_view bytes) {
    AppendArenaCell(kTagBlob, bytes);
}

void ResultStore::Append(CellKind kind, std::string_view bytes) {
    switch (kind) {
        case CellKind::kNull:
            return AppendNull();
        case CellKind::kInteger:
            // Numbers given as text are stored as text under number tags, so Cell hands back these
            // exact bytes instead of formatting a binary value.
            return AppendArenaCell(kTagIntegerText, bytes);
        case CellKind::kFloat:
            return AppendArenaCell(kTagRealText, bytes);
        case CellKind::kText:
            return AppendArenaCell(kTagText, bytes);
        case CellKind::kBlob:
            return AppendArenaCell(kTagBlob, bytes);
    }
}

std::size_t ResultStore::PageMemory(const Page& page) {
    return page.cells.capacity() * sizeof(std::uint64_t) + page.bytes.capacity();
}

// Tries the page of the previous lookup first, since rows are mostly read in runs.
std::size_t ResultStore::PageOf(std::size_t row) const {
    std::size_t p = lastPage_;
    if (p < pages_.size() && firstRows_[p] <= row &&
        (p + 1 == pages_.size() || row < firstRows_[p + 1]))
        return p;
    // upper_bound minus one is the last page that starts at or before row. Example: first rows {0,
    // 5461, 10922} and row 6000 give page 1.
    p = static_cast<std::size_t>(std::upper_bound(firstRows_.begin(), firstRows_.end(), row) -
                                 firstRows_.begin()) -
        1;
    lastPage_ = p;
    return p;
}

// A page in memory is viewed in place. A spilled page is served from its cache slot, or read into
// the least recently used slot, with its bytes following the cell words in one block, rounded up
// to whole words.
ResultStore::PageView ResultStore::View(std::size_t p) const {
    const Page& page = pages_[p];
    if (!page.inFile) return {page.cells.data(), page.bytes.data()};
    const auto viewOf = [&](const CachedPage& slot) {
        return PageView{slot.block.data(),
                        reinterpret_cast<const char*>(slot.block.data() + page.cellCount)};
    };
    CachedPage* victim = &cache_[0];
    for (CachedPage& slot : cache_) {
        if (slot.page == p) {
            slot.lastUse = ++useClock_;
            return viewOf(slot);
        }
        if (slot.lastUse < victim->lastUse) victim = &slot;
    }
    const std::size_t words = page.cellCount + (page.byteCount + 7) / 8;
    // A slot that once held a page of a huge row gives that memory back.
    if (victim->block.capacity() > 2 * words + kCellsPerPage) victim->block = {};
    victim->block.Clear();
    // The slot is unmarked before reading, so a failed read matches no page and the next look
    // tries again.
    victim->page = SIZE_MAX;
    std::uint64_t* block = victim->block.Reserve(words);
    victim->block.Commit(words);
    const auto read = file_.ReadAt(page.fileOffset, block,
                                   page.cellCount * sizeof(std::uint64_t) + page.byteCount);
    if (!read) {
        // Shown as empty cells; tried again at the next look.
        std::fill(block, block + page.cellCount, Tagged(kTagText, 0));
        failureText_ = text::kSpillReadFailed + read.error().message;
        return viewOf(*victim);
    }
    victim->page = p;
    victim->lastUse = ++useClock_;
    return viewOf(*victim);
}

std::uint64_t ResultStore::Word(std::size_t row, std::size_t col, PageView* view) const {
    // The row given is a shown row; StoredRow translates it when gone_ holds rows.
    if (!gone_.empty()) row = StoredRow(row);
    assert(col < width_ && row < rowCount_);
    const std::size_t p = PageOf(row);
    *view = View(p);
    return view->cells[(row - firstRows_[p]) * width_ + col];
}

// Number values given as text still report as numbers; any tag not listed reads as text.
CellKind ResultStore::Kind(std::size_t row, std::size_t col) const {
    PageView view;
    switch (TagOf(Word(row, col, &view))) {
        case kTagNull:
            return CellKind::kNull;
        case kTagInteger:
        case kTagWideInteger:
        case kTagIntegerText:
            return CellKind::kInteger;
        case kTagReal:
        case kTagRealText:
            return CellKind::kFloat;
        case kTagBlob:
            return CellKind::kBlob;
        default:
            return CellKind::kText;
    }
}

// Binary numbers are formatted into scratch, so the returned bytes stay valid only while scratch
// is alive and not reused. Other values point into the page or its cache slot.
CellRef ResultStore::Cell(std::size_t row, std::size_t col, NumberScratch& scratch) const {
    PageView view;
    const std::uint64_t word = Word(row, col, &view);
    switch (TagOf(word)) {
        case kTagNull:
            return {CellRef::Type::kNull, {}};
        case kTagInteger:
            return {CellRef::Type::kInteger, IntegerText(InlineInteger(word), scratch)};
        case kTagWideInteger:
            return {CellRef::Type::kInteger,
                    IntegerText(ArenaValue<std::int64_t>(word, view.bytes), scratch)};
        case kTagReal:
            return {CellRef::Type::kReal, RealText(ArenaValue<double>(word, view.bytes), scratch)};
        case kTagIntegerText:
            return {CellRef::Type::kInteger, ArenaBytes(word, view.bytes)};
        case kTagRealText:
            return {CellRef::Type::kReal, ArenaBytes(word, view.bytes)};
        case kTagBlob:
            return {CellRef::Type::kBlob, ArenaBytes(word, view.bytes)};
        default:
            return {CellRef::Type::kText, ArenaBytes(word, view.bytes)};
    }
}

std::string_view ResultStore::CellText(std::size_t row, std::size_t col, NumberScratch& scratch,
                                       std::string& made) const {
    const CellRef cell = Cell(row, col, scratch);
    switch (cell.type) {
        case CellRef::Type::kNull:
            // NULL is shown as the word null, and a blob as its summary; both are built in made,
            // so the view lives as long as made.
            made = "null";
            return made;
        case CellRef::Type::kBlob:
            made = BlobText(cell.bytes);
            return made;
        default:
            return cell.bytes;
    }
}

std::string ResultStore::CellText(std::size_t row, std::size_t col) const {
    NumberScratch scratch;
    std::string made;
    const std::string_view text = CellText(row, col, scratch, made);
    // The pointer comparison tells whether the view points into made or into scratch and page
    // memory.
    return text.data() == made.data() ? made : std::string(text);
}

// heldBytes_ counts only finished pages kept in memory, so the page still filling, the cache
// blocks and the column names are added separately.
std::size_t ResultStore::MemoryBytes() const {
    std::size_t total = sizeof(*this) + heldBytes_ + pages_.capacity() * sizeof(Page) +
                        firstRows_.capacity() * sizeof(std::size_t) +
                        columns_.capacity() * sizeof(std::string);
    if (cellsLeft_ > 0) total += PageMemory(pages_.back());
    for (const CachedPage& slot : cache_) total += slot.block.capacity() * sizeof(std::uint64_t);
    for (const std::string& name : columns_) total += name.capacity();
    return total;
}

std::vector<std::string> ColumnNamesOf(const data::SqliteLibrary& db, const data::Statement& stmt) {
    const int count = db.ColumnCount(stmt);
    std::vector<std::string> names;
    // A negative column count gives an empty list.
    names.reserve(static_cast<std::size_t>(count > 0 ? count : 0));
    for (int col = 0; col < count; ++col) names.push_back(db.ColumnName(stmt, col));
    return names;
}

// Copies the statement's current row, one cell per stored column, hidden ones included.
// AppendBytes may throw std::bad_alloc past the byte limit, and that passes through.
bool AppendCurrentRow(ResultStore& store, const data::SqliteLibrary& db,
                      const data::Statement& stmt) {
    const int count = static_cast<int>(store.StoredColumnCount());
    for (int col = 0; col < count; ++col) {
        const data::SqliteLibrary::Value value = db.ColumnValue(stmt, col);
        switch (value.type) {
            case SQLITE_INTEGER:
                store.AppendInteger(value.integer);
                break;
            case SQLITE_FLOAT:
                store.AppendReal(value.real);
                break;
            case SQLITE_TEXT:
                store.AppendText(value.bytes);
                break;
            case SQLITE_BLOB:
                store.AppendBlob(value.bytes);
                break;
            // Any type code not listed is stored as NULL.
            default:
                store.AppendNull();
                break;
        }
    }
    // False once the store has failed to spill; the cells of this row were then not stored.
    return !store.Failed();
}

}  // namespace model
