#pragma once
// Shows the workspace in the main window's units: the caption, the schema tree, the SQL box's
// read-only state, the data list, the result page and the log. It is the workspace's listener;
// nothing it shows is kept here.
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/ResultViews.h"
#include "app/RunPump.h"
#include "app/SchemaTree.h"
#include "model/Workspace.h"
#include "win/Controls.h"
#include "win/Window.h"

namespace app {

class WorkspaceView final : public model::WorkspaceListener {
public:
    WorkspaceView(win::Window& window, const model::Workspace& workspace, SchemaTree& tree,
                  win::Edit& sqlBox, ResultViews& results, RunPump& pump)
        : window_(window),
          workspace_(workspace),
          tree_(tree),
          sqlBox_(sqlBox),
          results_(results),
          pump_(pump) {}

    // "Dorvel3.15.2" without a database, "Dorvel3.15.2 - " and the path with one.
    void ShowCaption(const std::optional<std::string>& databasePath);

    void DatabaseChanged() override;
    void CatalogListed(const std::vector<model::SchemaObject>& objects) override;
    void RowsReplaced(const model::ResultStore* rows) override;
    void RowsGrew() override;
    void RowsEdited() override;
    void LinesAdded(std::span<const std::string> lines) override;
    void PageChosen(model::ResultPage page) override;
    void RunEnded() override;

    // After a database opened or closed and after each run's rows and page.
    std::function<void()> onChanged;

private:
    // A run may outlive the window (the program ends under it); then nothing is shown.
    bool Shown() const { return window_.Exists(); }

    win::Window& window_;
    const model::Workspace& workspace_;
    SchemaTree& tree_;
    win::Edit& sqlBox_;
    ResultViews& results_;
    RunPump& pump_;
};

}  // namespace app
