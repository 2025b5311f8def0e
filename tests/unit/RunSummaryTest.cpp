/*
 * Checks the texts shown for a run: elapsed time, statement and row totals, progress while running
 * or reading a file, the transaction state, result-set captions and the columns of a history
 * entry.
 */
#include <gtest/gtest.h>

#include <string>

#include "model/RunSummary.h"

namespace {

// Under 1000 ms the time stays in milliseconds, otherwise it is seconds rounded to two places:
// 1005 gives 1.01 and 61999 gives 62.00. A negative time shows as 0.
TEST(RunSummaryTest, ElapsedTimeInMillisecondsUnderASecondElseSecondsWithTwoDecimals) {
    const struct {
        std::int64_t ms;
        const char* text;
    } cases[] = {
        {0, "耗时 0 毫秒"},       {12, "耗时 12 毫秒"},     {999, "耗时 999 毫秒"},
        {1000, "耗时 1.00 秒"},   {1240, "耗时 1.24 秒"},   {1005, "耗时 1.01 秒"},
        {59994, "耗时 59.99 秒"}, {61999, "耗时 62.00 秒"}, {-3, "耗时 0 毫秒"},
    };
    for (const auto& c : cases) EXPECT_EQ(model::ElapsedText(c.ms), c.text) << c.ms;
    EXPECT_EQ(model::RunStatsText({3, 12, 1240}), "3 条语句，12 行，耗时 1.24 秒");
    EXPECT_EQ(model::RunningText(2999), "正在执行… 2 秒");
    // Seconds are cut down (2999 gives 2), and bytes show as millions with one decimal: 3,249,000
    // gives 3.2 and 1,050,000 gives 1.1. The flag picks imported rows over statements.
    EXPECT_EQ(model::RunningFileText(3100, {1200, false, 3'249'000, 51'000'000}),
              "正在执行… 3 秒，已执行 1200 条语句，已读取 3.2 / 51.0 MB");
    EXPECT_EQ(model::RunningFileText(999, {5000, true, 0, 1'050'000}),
              "正在执行… 0 秒，已导入 5000 行，已读取 0.0 / 1.1 MB");
}

TEST(RunSummaryTest, TransactionStates) {
    EXPECT_EQ(model::TransactionStateText(false, false), "自动提交");
    EXPECT_EQ(model::TransactionStateText(true, false), "事务中");
    EXPECT_EQ(model::TransactionStateText(true, true), "事务中，有未提交的更改");
}

TEST(RunSummaryTest, AResultSetsLineHoldsTheStatementsFirstLineCutShort) {
    EXPECT_EQ(model::ResultSetCaption(0, "select 1", 3), "1: select 1 (3 行)");
    EXPECT_EQ(model::ResultSetCaption(1, "select a,\n b from t", 0), "2: select a, … (0 行)");
    // Forty characters, counted as characters: a Chinese one is never split.
    const std::string longName =
        "select '" + std::string(20, 'x') + std::string("学生表名称很长很长的名字啊啊啊啊");
    // The cut falls at forty characters: 8 for the opening text, 20 x's and 12 Chinese characters,
    // then " …".
    const std::string caption = model::ResultSetCaption(9, longName, 1);
    EXPECT_EQ(caption, "10: select '" + std::string(20, 'x') + "学生表名称很长很长的名字 … (1 行)");
}

}  // namespace

namespace {

TEST(RunSummaryTest, AHistoryEntrysColumns) {
    // The T between date and time becomes a space, the outcome carries the row count or the error
    // code, and only the statement's first line is kept.
    const model::HistoryLine ok =
        model::HistoryLineOf("2024-05-01T09:05:07", 1240, 0, 3, "select *\nfrom 学生");
    EXPECT_EQ(ok.started, "2024-05-01 09:05:07");
    EXPECT_EQ(ok.duration, "1.24 秒");
    EXPECT_EQ(ok.outcome, "成功，3 行");
    EXPECT_EQ(ok.statement, "select * …");
    const model::HistoryLine failed =
        model::HistoryLineOf("x", 5, 19, 0, "insert into t values(1)");
    EXPECT_EQ(failed.duration, "5 毫秒");
    EXPECT_EQ(failed.outcome, "错误 19");
    EXPECT_EQ(failed.statement, "insert into t values(1)");
}

}  // namespace
