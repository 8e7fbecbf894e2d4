// The graph window: a time-history or distribution graph of the main window's picks,
// drawn by the window's own plotting engine, with a tool bar and a check list of the
// series. Modeless, without an owner and always on top; other windows find it by its
// object name "frmGraph".
//
// Members are defined by concern: life cycle and public members (frmGraph.cpp), graph
// building (frmGraphBuild.cpp), redraw and legend box (frmGraphDraw.cpp), tool bar,
// series list and pop-up menu (frmGraphCommands.cpp), export and printing
// (frmGraphExport.cpp).
#pragma once

#include "core/clsStringArray.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <vector>

class PictureBox;
class QAction;
class QListWidget;
class QMenu;
class QToolBar;
class clsMouse;
class clsPlot;
namespace gdi {
class DeviceContext;
}

class frmGraph : public QWidget
{
    Q_OBJECT

public:
    // Loads the window: creates its engine, places it centred across and a third of the
    // free height down, and shows it always on top. mainForm (the main window, not an
    // owner) is activated again when the last graph window closes. The window deletes
    // itself when it is closed.
    explicit frmGraph(QWidget *mainForm = nullptr);
    ~frmGraph() override;

    // Always the empty string.
    QString Description() const { return QString(); }
    // The kind Initialize was given: 0 time history, 1 distribution.
    int32_t GraphType() const { return m_graphType; }
    // Builds the graph of kind eType from the picks of cMouse on the open result, fills
    // the series list and draws. Called once, right after the window is created.
    void Initialize(int32_t eType, const clsMouse &cMouse);
    // True when Initialize was given an empty pick list.
    bool Invalid() const { return m_invalid; }

    // The engine that holds the graph (read by tests and by the export of the graph).
    const clsPlot &Plotter() const { return *cPlotter; }

public slots:
    // Redraws the window with the current graph settings.
    void LayoutChanged();

public:
    // The handler of the engine's EndPaint: draws the legend box on hDC (the drawing
    // area's picture or a printer page), measured in hDC's units.
    void cPlotter_EndPaint(gdi::DeviceContext &hDC);

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // ---- Life cycle (frmGraph.cpp) ----------------------------------------------------
    void createControls();
    // Lays the drawing area out below the tool bar; resizing it redraws.
    void Form_Resize();

    // ---- Graph building (frmGraphBuild.cpp) ---------------------------------------------
    // The window's copy of the pick list.
    struct GraphPickRecord
    {
        int32_t ObjectType = 0; // PickObjectType: 1 nodes, any other value elements
        int32_t Count = 0;
        std::vector<int32_t> Ids; // 0-based node or element numbers
    };
    // Each builds its graph into the engine; false when the build was cancelled. A step
    // that cannot be read is left out of the graph, the first one kept in m_unreadableStep.
    bool BuildHistoryGraph(const clsMouse &cMouse);
    bool BuildDistributionGraph(const clsMouse &cMouse);
    static GraphPickRecord GetPickRecord(const clsMouse &cMouse);
    // Orders the picks along the longer side of their bounding box and gives each its
    // coordinate on that side; axis: 1 x (ascending), 2 y (descending).
    static void SortPicksAlongLine(GraphPickRecord &pick, std::vector<float> &positions, int32_t &axis);

    // ---- Redraw and legend box (frmGraphDraw.cpp) ---------------------------------------
    // The redraw: clears the drawing area and draws the graph with the settings applied.
    void picScreen_Resize();
    // Applies the graph settings to the engine: fonts, grid, scales, title and captions,
    // marker size and the series styles.
    void ApplyGraphSettings();
    // The graph macros "%item%", "%title%", "%file%" and "%name%" with their values.
    clsStringArray GetMacroTable() const;

    // ---- Export and printing (frmGraphExport.cpp) -------------------------------------
    // The graph as CSV text with fields separated by sep.
    QString GetCsvText(const QString &sep) const;
    // Writes GetCsvText(",") to the file, whole or not at all; a failure is told.
    void SaveCsvFile(const QString &strPath);
    // The save dialog; true and the chosen path when the user confirmed.
    bool ChooseCsvFile(QString &strPath);
    // The CSV text with tabs, and the drawing area's picture, on the clipboard.
    void CopyCsvText();
    void CopyPicture();
    // Prints the graph on one page with the page settings; failures are told.
    void PrintGraph();

    // ---- Tool bar, series list and pop-up menu (frmGraphCommands.cpp) -----------------
    // key: the object name of the clicked tool bar button.
    void tbGeneral_ButtonClick(const QString &key);
    // A click on the drawing area hides the series list.
    void picScreen_Click();
    void lstLegend_ItemCheck(int32_t Item);
    // Button: bit value 1 the left, 2 the right button; X, Y in the list's pixels.
    void lstLegend_MouseUp(int32_t Button, int32_t Shift, int32_t X, int32_t Y);
    // Index 1 ticks every entry, any other unticks them all; one redraw.
    void mnuPop_Click(int32_t Index);
    // Sets the tool bar's buttons enabled as far as their commands are available.
    void UpdateButtonStates();

    // ---- Graph settings (frmGraphStyle.cpp) -------------------------------------------
    // Opens the graph settings dialog; once confirmed every graph window redraws.
    void EditGraphStyle();

    std::unique_ptr<clsPlot> cPlotter;
    QToolBar *tbGeneral = nullptr;
    PictureBox *picScreen = nullptr;
    QListWidget *lstLegend = nullptr;
    QMenu *mnuPopTop = nullptr;
    QPointer<QWidget> m_mainForm;

    int32_t m_graphType = 0;
    bool m_invalid = false;
    int32_t m_unreadableStep = -1; // the first step the build could not read; -1 for none
    QString strItemName;
    bool bUpdating = false;
    bool m_unloaded = false; // closed; no longer counted among the open graph windows
};
