/* A stand-in SQLite library for the test of 64-bit row counts: its sqlite3_changes64 says
 * 3,000,000,000 rows more than the last statement changed, a count that 32 bits cannot hold.
 * Every other entry point is the real library's, found through this library's dependency on
 * it, so a connection opened through it works as usual. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <sqlite3.h>

sqlite3_int64 sqlite3_changes64(sqlite3* db) {
    /* The real count from the real entry point, the next of this name after this library (the
     * real sqlite3_changes calls sqlite3_changes64, which would lead back here). */
    static sqlite3_int64 (*real)(sqlite3*) = 0;
    if (!real) real = (sqlite3_int64(*)(sqlite3*))dlsym(RTLD_NEXT, "sqlite3_changes64");
    return 3000000000LL + (real ? real(db) : 0);
}
