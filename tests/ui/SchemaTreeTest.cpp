/*
 * Tests the schema tree control as it sits in a UnitHost child window, which forwards WM_NOTIFY to
 * the tree's OnNotify. The fixture hooks every tree callback so that each one appends a string to
 * events_, and tests compare those sequences. allow_ is the answer both the expanding and the
 * collapsing hooks give back. Tests drive the tree through List, SelectObject, Clear and SetDpi,
 * and through mouse and key messages posted and pumped by UiTest, then read the result back with
 * TreeView macros.
 */
#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>

#include <string>
#include <vector>

#include "TreeItems.h"
#include "UiTest.h"
#include "UnitHost.h"
#include "app/SchemaTree.h"
#include "base/Text.h"

namespace {

using app::SchemaTree;
using model::ObjectKind;

// Control id passed to the tree's Create; no test reads it back.
constexpr int kTreeId = 100;

class SchemaTreeTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        ASSERT_TRUE(host_.Create(owner_.Hwnd(), 400, 400));
        // This is assigned before tree_.Create, so notifications the tree sends from its first
        // message on already reach OnNotify.
        host_.onNotify = [this](const NMHDR& nm, bool& handled) {
            return tree_.OnNotify(nm, handled);
        };
        // The last argument acts as the DPI: at 96 the pictures are 28 pixels and the font height
        // is -14, the values the first test expects.
        ASSERT_TRUE(tree_.Create(host_.Hwnd(), kTreeId, 96));
        // Gives the tree a fixed size, so hit points computed from item rectangles, including one
        // below the last item, fall inside its client area.
        SetWindowPos(tree_.Hwnd(), nullptr, 0, 0, 217, 284, SWP_NOZORDER | SWP_NOACTIVATE);
        // The number reported is the cause of the change as these tests see it: 2 after
        // SelectObject or relisting, 1 after a click, 0 after an arrow key.
        tree_.onCurrentChanged = [this](int how) {
            events_.push_back("changed " + std::to_string(how));
        };
        tree_.onRightButton = [this] { events_.push_back("right"); };
        // Returning allow_ lets a test refuse the change, and the tree must then keep its state;
        // collapsing works the same way.
        tree_.onExpanding = [this](const SchemaTree::Node& n) {
            events_.push_back("expanding " + n.name);
            return allow_;
        };
        tree_.onCollapsing = [this](const SchemaTree::Node& n) {
            events_.push_back("collapsing " + n.name);
            return allow_;
        };
    }
    void TearDown() override {
        host_.Destroy();
        UiTest::TearDown();
    }

    HWND Tree() const { return tree_.Hwnd(); }
    // Counts from the root along siblings, so index 0..3 gives 表, 视图, 索引, 触发器.
    HTREEITEM Category(int index) const {
        HTREEITEM item = TreeView_GetRoot(Tree());
        for (int i = 0; i < index; ++i) item = TreeView_GetNextSibling(Tree(), item);
        return item;
    }
    std::vector<std::string> ChildTexts(HTREEITEM parent) const {
        std::vector<std::string> texts;
        for (HTREEITEM c = TreeView_GetChild(Tree(), parent); c;
             c = TreeView_GetNextSibling(Tree(), c))
            texts.push_back(Text(c));
        return texts;
    }
    std::string Text(HTREEITEM item) const { return TreeItemText(Tree(), item); }
    HTREEITEM Child(HTREEITEM parent, int index) const {
        HTREEITEM item = TreeView_GetChild(Tree(), parent);
        for (int i = 0; i < index; ++i) item = TreeView_GetNextSibling(Tree(), item);
        return item;
    }
    // Reads only TVIS_EXPANDED, so other state bits on the item do not affect the answer.
    bool Expanded(HTREEITEM item) const {
        return (TreeView_GetItemState(Tree(), item, TVIS_EXPANDED) & TVIS_EXPANDED) != 0;
    }
    // Asks for the text rectangle only (TRUE), so the point lies on the label and not on the
    // indentation or picture.
    POINT LabelCentre(HTREEITEM item) const {
        RECT rc{};
        EXPECT_TRUE(TreeView_GetItemRect(Tree(), item, &rc, TRUE));
        return {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
    }
    // Posts the same sequence a real double click produces: the second press arrives as
    // WM_LBUTTONDBLCLK, so the control sees a double click rather than two single clicks.
    void DoubleClick(HWND target, POINT at) {
        const LPARAM lp = MAKELPARAM(at.x, at.y);
        PostMessageW(target, WM_LBUTTONDOWN, MK_LBUTTON, lp);
        PostMessageW(target, WM_LBUTTONUP, 0, lp);
        PostMessageW(target, WM_LBUTTONDBLCLK, MK_LBUTTON, lp);
        PostMessageW(target, WM_LBUTTONUP, 0, lp);
        Pump();
    }
    // A listing with objects of every kind, in a catalog order that is not alphabetical.
    void ListSample() {
        // Tables come in the order 学生, b, a, and the listing tests expect exactly this order under
        // 表, not a sorted one.
        tree_.List({{"学生", model::ObjectKind::kTable},
                    {"sqlite_autoindex_学生_1", model::ObjectKind::kIndex},
                    {"v_all", model::ObjectKind::kView},
                    {"b", model::ObjectKind::kTable},
                    {"a", model::ObjectKind::kTable},
                    {"ix", model::ObjectKind::kIndex},
                    {"tr", model::ObjectKind::kTrigger}});
    }

    UnitHost host_;
    SchemaTree tree_;
    // Every callback writes here; tests clear it before the step they check.
    std::vector<std::string> events_;
    // Starts true so listing and clicking in tests that do not care are never refused.
    bool allow_ = true;
};

TEST_F(SchemaTreeTest, StartsHiddenWithFourCategoriesAndTablesOpenAndCurrent) {
    EXPECT_FALSE(IsWindowVisible(Tree()));
    const LONG_PTR style = GetWindowLongPtrW(Tree(), GWL_STYLE);
    EXPECT_TRUE(style & TVS_HASLINES);
    EXPECT_TRUE(style & TVS_LINESATROOT);
    EXPECT_TRUE(style & TVS_SHOWSELALWAYS);
    EXPECT_TRUE(style & WS_TABSTOP);
    // There are no expand buttons, so a category opens or closes only by double click or the
    // keyboard, the paths tested further down.
    EXPECT_FALSE(style & (TVS_HASBUTTONS | TVS_EDITLABELS | TVS_CHECKBOXES | WS_BORDER));
    EXPECT_FALSE(GetWindowLongPtrW(Tree(), GWL_EXSTYLE) & (WS_EX_CLIENTEDGE | WS_EX_STATICEDGE));
    EXPECT_EQ(TreeView_GetTextColor(Tree()), RGB(0, 0, 0));
    EXPECT_EQ(TreeView_GetBkColor(Tree()), RGB(255, 255, 255));

    LOGFONTW font{};
    ASSERT_TRUE(GetObjectW(reinterpret_cast<HFONT>(SendMessageW(Tree(), WM_GETFONT, 0, 0)),
                           sizeof(font), &font));
    EXPECT_EQ(font.lfHeight, -14);
    EXPECT_EQ(font.lfWeight, FW_NORMAL);

    // Category order fixes the picture index: category i uses image i for both normal and
    // selected.
    const char* captions[] = {"表", "视图", "索引", "触发器"};
    ASSERT_EQ(TreeView_GetCount(Tree()), 4u);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(captions[i]);
        TVITEMW tv{};
        tv.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM | TVIF_STATE;
        tv.stateMask = TVIS_BOLD;
        tv.hItem = Category(i);
        ASSERT_TRUE(TreeView_GetItem(Tree(), &tv));
        EXPECT_EQ(Text(tv.hItem), captions[i]);
        EXPECT_EQ(tv.iImage, i);
        EXPECT_EQ(tv.iSelectedImage, i);
        // Categories keep lParam 0; object items store their ObjectKind there (checked in the
        // listing test).
        EXPECT_EQ(tv.lParam, 0);
        EXPECT_FALSE(tv.state & TVIS_BOLD);
        EXPECT_EQ(Expanded(tv.hItem), i == 0);
    }
    EXPECT_EQ(TreeView_GetSelection(Tree()), Category(0));
    // A category node is written as true, its kind and its caption as the name; object nodes use
    // false and the object's name.
    EXPECT_EQ(tree_.Current(), (SchemaTree::Node{true, model::ObjectKind::kTable, "表"}));

    const HIMAGELIST images = TreeView_GetImageList(Tree(), TVSIL_NORMAL);
    ASSERT_NE(images, nullptr);
    EXPECT_EQ(ImageList_GetImageCount(images), 5);
    int cx = 0, cy = 0;
    ASSERT_TRUE(ImageList_GetIconSize(images, &cx, &cy));
    EXPECT_EQ(cx, 28);
    EXPECT_EQ(cy, 28);
}

// At 144 DPI every size scales by 144/96 = 1.5: pictures go from 28 to 42 pixels and the font
// height from -14 to -21. Rows must still fit a whole picture, hence the check on item height.
TEST_F(SchemaTreeTest, NewDpiRebuildsPicturesAndFontAtTheScaledSize) {
    tree_.SetDpi(144);
    const HIMAGELIST images = TreeView_GetImageList(Tree(), TVSIL_NORMAL);
    ASSERT_NE(images, nullptr);
    EXPECT_EQ(ImageList_GetImageCount(images), 5);
    int cx = 0, cy = 0;
    ASSERT_TRUE(ImageList_GetIconSize(images, &cx, &cy));
    EXPECT_EQ(cx, 42);
    EXPECT_EQ(cy, 42);
    LOGFONTW font{};
    ASSERT_TRUE(GetObjectW(reinterpret_cast<HFONT>(SendMessageW(Tree(), WM_GETFONT, 0, 0)),
                           sizeof(font), &font));
    EXPECT_EQ(font.lfHeight, -21);
    EXPECT_GE(TreeView_GetItemHeight(Tree()), 42);
}

TEST_F(SchemaTreeTest, ListsObjectsUnderTheirCategoriesInCatalogOrder) {
    ListSample();
    EXPECT_EQ(ChildTexts(Category(0)), (std::vector<std::string>{"学生", "b", "a"}));
    EXPECT_EQ(ChildTexts(Category(1)), (std::vector<std::string>{"v_all"}));
    EXPECT_EQ(ChildTexts(Category(2)), (std::vector<std::string>{"sqlite_autoindex_学生_1", "ix"}));
    EXPECT_EQ(ChildTexts(Category(3)), (std::vector<std::string>{"tr"}));
    TVITEMW tv{};
    tv.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM;
    tv.hItem = Child(Category(2), 1);
    ASSERT_TRUE(TreeView_GetItem(Tree(), &tv));
    // Index objects use the fifth image (index 4), the one picture beyond the four category
    // pictures.
    EXPECT_EQ(tv.iImage, 4);
    EXPECT_EQ(tv.iSelectedImage, 4);
    EXPECT_EQ(tv.lParam, static_cast<LPARAM>(model::ObjectKind::kIndex));
    // Tables were open from the start, the others stay folded.
    EXPECT_TRUE(Expanded(Category(0)));
    EXPECT_FALSE(Expanded(Category(1)));
    EXPECT_TRUE(events_.empty());  // the current item, "表", did not change
}

TEST_F(SchemaTreeTest, RelistingKeepsOpenCategoriesAndTheCurrentObject) {
    ListSample();
    // Reverses the default open state (tables open, the rest folded), so the relist must keep the
    // user's state rather than restore the defaults.
    TreeView_Expand(Tree(), Category(2), TVE_EXPAND);
    TreeView_Expand(Tree(), Category(0), TVE_COLLAPSE);
    ASSERT_TRUE(tree_.SelectObject(model::ObjectKind::kIndex, "ix"));
    // Clears the events raised by the setup steps, so the check after the relist sees only what
    // relisting raised.
    events_.clear();

    ListSample();
    EXPECT_FALSE(Expanded(Category(0)));
    EXPECT_TRUE(Expanded(Category(2)));
    EXPECT_EQ(tree_.Current(), (SchemaTree::Node{false, model::ObjectKind::kIndex, "ix"}));
    EXPECT_TRUE(events_.empty());

    // The current object gone: its category becomes current, reported once as the program's.
    tree_.List({{"ix2", model::ObjectKind::kIndex}});
    EXPECT_EQ(tree_.Current(), (SchemaTree::Node{true, model::ObjectKind::kIndex, "索引"}));
    // The switch to the category counts as a change made by the program (2) and is raised only
    // once.
    EXPECT_EQ(events_, (std::vector<std::string>{"changed 2"}));

    // A database without objects shows only the categories; an emptied category that was open
    // shows its next objects open.
    tree_.Clear();
    // Clear leaves the four categories and removes only their objects.
    EXPECT_EQ(TreeView_GetCount(Tree()), 4u);
    // 索引 was open before Clear and had no objects in between. Listing an index into it shows it
    // open, so the open state survived the empty category.
    tree_.List({{"ix3", model::ObjectKind::kIndex}});
    EXPECT_TRUE(Expanded(Category(2)));
}

// A refresh or a run that changed no schema lists the same catalog again: every item stays as
// it is. A changed catalog of thousands lists every object, and the last one is found.
TEST_F(SchemaTreeTest, TheSameCatalogAgainKeepsEveryItemAndABigOneListsEveryObject) {
    int deleted = 0;
    // Wraps the notify handler to count TVN_DELETEITEMW while still forwarding every notification
    // to the tree.
    host_.onNotify = [&](const NMHDR& nm, bool& handled) {
        if (nm.code == TVN_DELETEITEMW) ++deleted;
        return tree_.OnNotify(nm, handled);
    };
    ListSample();
    // The handle is taken before the relist. Getting the same handle back afterwards shows the
    // item was kept, not deleted and recreated.
    const HTREEITEM b = Child(Category(0), 1);
    ASSERT_TRUE(tree_.SelectObject(model::ObjectKind::kTable, "b"));
    events_.clear();
    deleted = 0;
    ListSample();
    EXPECT_EQ(deleted, 0);
    EXPECT_EQ(Child(Category(0), 1), b);
    EXPECT_EQ(tree_.Current(), (SchemaTree::Node{false, model::ObjectKind::kTable, "b"}));
    EXPECT_TRUE(events_.empty());

    // 3000 tables, each with one index: 6000 objects plus 4 categories, the 6004 items checked at
    // the end.
    constexpr int kTables = 3000;
    std::vector<model::SchemaObject> big;
    for (int i = 0; i < kTables; ++i) {
        big.push_back({"t" + std::to_string(i), model::ObjectKind::kTable});
        big.push_back({"t" + std::to_string(i) + "_a", model::ObjectKind::kIndex});
    }
    tree_.List(big);
    // The changed catalog rebuilt everything, categories included, yet 表 is open again afterwards
    // (checked below).
    EXPECT_EQ(deleted, 11);  // the sample's seven objects and four categories
    const std::vector<std::string> tables = ChildTexts(Category(0));
    const std::vector<std::string> indexes = ChildTexts(Category(2));
    ASSERT_EQ(tables.size(), static_cast<std::size_t>(kTables));
    ASSERT_EQ(indexes.size(), static_cast<std::size_t>(kTables));
    EXPECT_EQ(tables.front(), "t0");
    EXPECT_EQ(tables.back(), "t2999");
    EXPECT_EQ(indexes.back(), "t2999_a");
    EXPECT_TRUE(Expanded(Category(0)));
    EXPECT_TRUE(tree_.SelectObject(model::ObjectKind::kIndex, "t2999_a"));
    EXPECT_EQ(tree_.Current(), (SchemaTree::Node{false, model::ObjectKind::kIndex, "t2999_a"}));
    // The name exists only as an index, so a lookup under the table kind finds nothing.
    EXPECT_FALSE(tree_.SelectObject(model::ObjectKind::kTable, "t2999_a"));
    EXPECT_EQ(TreeView_GetCount(Tree()), static_cast<UINT>(4 + 2 * kTables));
}

TEST_F(SchemaTreeTest, SelectObjectIsAChangeByTheProgram) {
    ListSample();
    EXPECT_TRUE(tree_.SelectObject(model::ObjectKind::kTable, "a"));
    EXPECT_EQ(tree_.Current(), (SchemaTree::Node{false, model::ObjectKind::kTable, "a"}));
    EXPECT_FALSE(tree_.SelectObject(model::ObjectKind::kView, "a"));  // kinds do not mix
    // Only the successful selection raised an event; the refused one raised none.
    EXPECT_EQ(events_, (std::vector<std::string>{"changed 2"}));
}

TEST_F(SchemaTreeTest, RightClickOnAnObjectMakesItCurrentThenRaisesRightButton) {
    tree_.Show(true);
    ListSample();
    const HTREEITEM b = Child(Category(0), 1);
    // Right-clicking a label that is not current first makes it current (a program change, 2) and
    // only then raises the right button.
    RightClick(Tree(), LabelCentre(b));
    EXPECT_EQ(events_, (std::vector<std::string>{"changed 2", "right"}));
    ASSERT_EQ(tree_.Current(), (SchemaTree::Node{false, model::ObjectKind::kTable, "b"}));
    // A table node maps to the table popup.
    EXPECT_EQ(SchemaTree::PopupFor(*tree_.Current()), model::PopupKind::Table);

    // On the current item (its picture this time) only the right button is raised.
    events_.clear();
    RECT rc{};
    ASSERT_TRUE(TreeView_GetItemRect(Tree(), b, &rc, TRUE));
    // Eight pixels left of the text rectangle lands on the item's picture, which counts as hitting
    // the item.
    RightClick(Tree(), {rc.left - 8, (rc.top + rc.bottom) / 2});
    EXPECT_EQ(events_, (std::vector<std::string>{"right"}));
}

TEST_F(SchemaTreeTest, RightClickOffAnItemsPictureAndTextRaisesNothing) {
    tree_.Show(true);
    ListSample();
    const HTREEITEM b = Child(Category(0), 1);
    RECT text{}, line{};
    ASSERT_TRUE(TreeView_GetItemRect(Tree(), b, &text, TRUE));
    ASSERT_TRUE(TreeView_GetItemRect(Tree(), b, &line, FALSE));
    const int mid = (text.top + text.bottom) / 2;
    RECT last{};
    ASSERT_TRUE(TreeView_GetItemRect(Tree(), Category(3), &last, FALSE));
    struct Case {
        const char* where;
        POINT at;
    } cases[] = {
        {"right of the text", {text.right + 10, mid}},
        {"on the indentation and lines", {2, mid}},
        {"below the last item", {20, last.bottom + 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        events_.clear();
        RightClick(Tree(), c.at);
        EXPECT_TRUE(events_.empty());
        // The selection stays on 表, the category that is current from the start, so a miss changes
        // nothing.
        EXPECT_EQ(TreeView_GetSelection(Tree()), Category(0));
    }
}

TEST_F(SchemaTreeTest, ClickReportsTheMouseAndArrowKeysTheKeyboard) {
    tree_.Show(true);
    ListSample();
    // Index 2 under 表 is "a", the last table; the down arrow from it moves to the next category,
    // 视图.
    Click(Tree(), LabelCentre(Child(Category(0), 2)));
    EXPECT_EQ(tree_.Current(), (SchemaTree::Node{false, model::ObjectKind::kTable, "a"}));
    PressKey(Tree(), VK_DOWN);
    EXPECT_EQ(tree_.Current(), (SchemaTree::Node{true, model::ObjectKind::kView, "视图"}));
    EXPECT_EQ(events_, (std::vector<std::string>{"changed 1", "changed 0"}));
}

TEST_F(SchemaTreeTest, OpeningAndClosingACategoryAsksFirstAndFalseKeepsItsState) {
    tree_.Show(true);
    ListSample();
    allow_ = false;
    // Double-clicking the label is how a category opens without buttons; each double click first
    // asks the expanding or collapsing hook.
    DoubleClick(Tree(), LabelCentre(Category(3)));
    EXPECT_FALSE(Expanded(Category(3)));  // refused: stays closed
    EXPECT_EQ(events_.back(), "expanding 触发器");

    allow_ = true;
    events_.clear();
    DoubleClick(Tree(), LabelCentre(Category(3)));
    EXPECT_TRUE(Expanded(Category(3)));
    EXPECT_EQ(events_.back(), "expanding 触发器");

    allow_ = false;
    events_.clear();
    DoubleClick(Tree(), LabelCentre(Category(3)));
    EXPECT_TRUE(Expanded(Category(3)));  // refused: stays open
    EXPECT_EQ(events_.back(), "collapsing 触发器");

    // The keyboard asks the same way.
    events_.clear();
    // The left arrow on an open category asks to collapse it. Refused, it stays open and exactly
    // one event is raised.
    PressKey(Tree(), VK_LEFT);
    EXPECT_TRUE(Expanded(Category(3)));
    EXPECT_EQ(events_, (std::vector<std::string>{"collapsing 触发器"}));
}

TEST_F(SchemaTreeTest, DoubleClickOnACategoryWithoutChildrenAsksNothing) {
    tree_.Show(true);
    // Only a table is listed, so 视图 (index 1) has no children, and double-clicking it must call
    // neither hook.
    tree_.List({{"t", model::ObjectKind::kTable}});
    DoubleClick(Tree(), LabelCentre(Category(1)));
    for (const std::string& e : events_) EXPECT_EQ(e.find("expanding"), std::string::npos) << e;
    for (const std::string& e : events_) EXPECT_EQ(e.find("collapsing"), std::string::npos) << e;
}

}  // namespace
