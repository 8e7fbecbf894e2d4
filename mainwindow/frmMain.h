// The program's main window: opens results, paints the scene on screen, paper and movie
// frames, picks nodes and elements, and dispatches every menu and tool-bar command.
// Its members are defined in several files by concern (frmMain*.cpp).
#pragma once

#include "core/AppSettings.h"
#include "core/clsMouse.h"
#include "core/clsStringArray.h"
#include "mainwindow/PaintInfo.h"
#include "mainwindow/SceneState.h"
#include "platform/drawlib/Document.h"
#include "platform/drawlib/Transformer.h"
#include "platform/drawlib/ViewWindow.h"
#include "platform/drawlib/clsModel.h"

#include <QMainWindow>
#include <QPoint>
#include <QStringList>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace bar {
class ActiveBar;
class Tool;
class Band;
} // namespace bar
namespace gdi {
class DeviceContext;
}
class QImage;
class QLabel;
class QScrollBar;
class QTimer;
class ScreenView;
class clsAviWriter;

class frmMain : public QMainWindow, public drawlib::clsModel
{
    Q_OBJECT

public:
    explicit frmMain(QWidget *parent = nullptr);
    ~frmMain() override;

    // ---- Life cycle, opening, view and commands -------------------------------------
    // The start-up step once the settings are loaded: run-time menus, scale mode, window
    // placement, and the file strCommandLine names (or the most recent one). bNameUsable
    // false: strCommandLine came from bytes that are no UTF-8 and shows them as replacement
    // characters; it names another file, so nothing is opened and the message names it.
    void FirstStep(const QString &strCommandLine, bool bNameUsable = true);
    // True while a result file is open.
    bool IsOpen() const;
    // Saves what the program keeps when it ends: the open result's property file (with
    // "Auto Save"), then the settings, the recent list and the movie writer's compressor
    // choice in one write of the hive. Once per run, and only after the start has loaded
    // the settings. A movie export or slide show still running is ended first in memory,
    // so the state stored is the one a close leaves. Makes no window-system call, so it
    // also serves an end without the display. Answers what could not be saved, one message
    // for the property file and one for the settings; empty when all was written.
    QStringList saveSession();
    drawlib::Document &DocPlotter() { return *cDocument; }
    bar::ActiveBar &Actbar() { return *m_bar; }

    // Opens a result and shows it, known by its absolute name from then on; a refused file
    // closes the previous one.
    void OpenResult(const QString &given);
    // The open dialog: True when a file was chosen, which path then holds.
    bool ShowFileDialog(QString &path);
    // The recent-file list in the registry key "...\Recent Files", of absolute paths; a file
    // whose path cannot be kept as text is not listed. The save puts the files opened here
    // in front of the list the key holds then (existing files, no duplicates, ten kept),
    // and the key then holds that list alone, as "1" to "n". Nothing opened, nothing saved.
    void LoadRecentFiles();
    void SaveRecentFiles();
    const clsStringArray &RecentFiles() const { return cRecentFiles; }
    // Fits the extent and the view to the nodes.
    void ResetModelExtent();
    void UpdateCaption();

    // Redraws the view's picture (nothing while busy or without a result).
    void repaint();
    int32_t Zoom() const { return nZoom; }
    // Sets the zoom level (clamped to -7..9), refits the view and repaints.
    void setZoom(int32_t n);
    void UpdateScrollBars();
    const drawlib::ViewWindow &VisibleWindow() const { return cViewWindow; }
    // What the last repaint drew.
    const QImage &Picture() const;

    // Bar events.
    void Actbar_ToolClick(bar::Tool *tool);
    void Actbar_ComboChange(bar::Tool *tool);
    void Actbar_BandOpen(bar::Band *band);
    void Actbar_BandClose(bar::Band *band);
    // True when the help folder holds an index document ("index.htm*" in any letter
    // case); otherwise says so.
    bool HelpFileExists();
    // The options dialog; confirmed options repaint the view.
    void ShowOptions();
    // The properties of the open result.
    void ShowProperties();
    // The help index (style 0) or search (style 1) dialog over the help folder.
    void ShowHelpSearch(int32_t style);

    // Dialog launchers: each opens its dialog modally and takes a confirmed result over.
    void ShowDrawSettings();
    void ShowContourValue();
    void ShowDifferenceStep();
    // A new graph window of the picks: eType 0 time history, 1 distribution.
    void CreateGraph(int32_t eType);

    // Tool states and run-time menus. Without a result every tool of the layout is enabled
    // as the layout made it, the combo lists are empty but the vector item sets' (which
    // lists the sets the settings hold), and the tools that need a result are disabled;
    // check marks and radio bands stay as they were (none at a start).
    void UpdateToolStates(bool bOpened);
    void CheckBandToolByIndex(bar::Band *band, int32_t n);
    void CheckBandToolByName(bar::Band *band, const QString &name);
    void BuildRecentMenu();
    void BuildToolsMenu();
    void BuildAddInMenu();
    // The add-in manager dialog, then the add-in menu built again; nothing while an add-in runs.
    void ShowAddinManager();

    // ---- Scene ------------------------------------------------------------------------
    // Paints the whole picture of the open result onto target's device context.
    void PaintScene(drawlib::PaintTarget &target, bool printing);
    // Maps every node (displaced as drawn) to device points.
    void ProjectNodes(const drawlib::Transformer &transformer, const drawlib::ViewWindow &window,
                      PaintInfo &info);
    // The node points and element centres of the last screen paint (picking and marks).
    const std::vector<QPoint> &NodePoints() const { return m_scenes[SceneKind::Screen].NodePoints; }
    QPoint ElementCenter(size_t e) const;

    // clsModel
    drawlib::ViewWindow Bounds() override;
    void Painting(drawlib::PaintTarget &cDoc) override;
    void Printing(drawlib::PaintTarget &cDoc, int32_t nPages, bool &bHasMorePages) override;
    bool Update() override;

    // ---- Printing -----------------------------------------------------------------------
    // Prints one page of the scene on the printer of the page settings.
    void PrintOut();
    // The page setup dialog and the print preview ("miFilePrinter", "miFilePreview").
    void ShowPageSetup();
    void ShowPreview();
    // The outline frame (when the page settings ask for one) and the page labels of a
    // printed page, drawn on hDC over the scene once its clip region is removed.
    void DrawPrintDecorations(gdi::DeviceContext &hDC, drawlib::PaintTarget &target);

    // ---- Slide show and movie export ------------------------------------------------------
    // Starts a slide show, paused, when none runs (fixing the contour range and the scales
    // over all steps); ends it otherwise.
    void ToggleSlideShow();
    // The slide-show settings dialog; a running show takes its contour choice over.
    void ShowSlideShowSetting();
    // Writes a movie of one frame per step, painted as the view shows them.
    void ExportSlideShow();
    bool IsSlideShow() const { return bSlideShow; }
    // The slide show's caption line for the current step and settings.
    QString SlideCaption() const;

    // ---- Picking and mouse ----
    // The pick list: the picked node or element numbers, in increasing order.
    const clsMouse &Mouse() const { return cMouse; }
    // Picks the object at point (view pixels) into the pick list: mode 0 replaces the
    // list, 1 adds to it, 2 toggles; nodes are hit within 2 x tol.
    void PickObject(int32_t mode, const QPoint &point, int32_t tol);
    // Picks the objects inside the rectangle of corners (x1, y1, x2, y2) widened by tol.
    void PickObjectsInRect(int32_t mode, const std::array<int32_t, 4> &corners, int32_t tol);
    // The first element of group (in element order) whose node polygon holds (x, y); -1.
    int32_t PickElementAt(int32_t x, int32_t y, int32_t group) const;
    // The node whose point lies nearest to (x, y) when nearer than maxDist; -1.
    int32_t PickNearestNode(int32_t x, int32_t y, int32_t maxDist) const;

private:
    // The view's mouse events (button and shift as the view reports them).
    void picScreen_MouseDown(int32_t button, int32_t shift, float x, float y);
    void picScreen_MouseMove(int32_t button, int32_t shift, float x, float y);
    void picScreen_MouseUp(int32_t button, int32_t shift, float x, float y);
    // Draws the marks and the band over frame, a copy of the view's picture.
    void picScreen_Paint(QImage &frame);
    // Mode 0 starts the band at (x, y); mode 1 moves its second corner there and refreshes
    // the view.
    void DrawDragRect(int32_t x, int32_t y, int32_t mode);
    // The band at the stored corners, inverted by exclusive-or.
    void DrawDragRect(gdi::DeviceContext &dc) const;
    // The marks of the picked objects present at the current step.
    void DrawSelection(gdi::DeviceContext &dc) const;
    // Pick tolerance in view pixels, after the view's or the screen's width.
    int32_t PickTolerance() const;

private:
    // Draws every printed label at its anchor on the page or around the print area.
    void DrawPageLabels(gdi::DeviceContext &hDC, gdi::DeviceContext &hRefDC, const drawlib::Viewport &area);
    // The page-label macros with their values for the open result and the settings.
    clsStringArray GetLabelMacros() const;

public:
    // ---- Instance state -----------------------------------------------------------------
    drawlib::ViewWindow cMeshBounds;

protected:
    void closeEvent(QCloseEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Life cycle, view and tool-state helpers.
    void createControls();
    void Form_Resize();
    bool Form_KeyDown(int key, Qt::KeyboardModifiers shift);
    void ClearView();
    // Puts the window as a start leaves it without a result: no picks, no extent, zoom 0,
    // the view empty and its scroll bars off, blank status panels, the tools without a
    // result and the caption without a name. The start and a refused open both end here.
    void ShowNoResult();
    void scrScroll_Change(int index);
    void picScreen_Resize();
    void setPanelText(int panel, const QString &text);
    // Enables or disables the tool of that name, when the bar has it.
    void EnableTool(const QString &name, bool enabled);
    // Loads step (item as the contour item) into the shown model and sets the step box to
    // the step the model then holds. When step cannot be read, a running slide show halts
    // and the model comes back to the step it held before, or to no step when that cannot
    // be read either. Answers the step that could not be read: -1 when step was loaded or
    // is no step of the result.
    int32_t LoadCurrentStep(int32_t step, int32_t item);
    // LoadCurrentStep in the shown model alone: no widget is touched and no show halts.
    int32_t loadModelStep(int32_t step, int32_t item);
    // Sets the step box to the model's step without loading it again.
    void ShowStepInBox();
    // Says that step cannot be read (nothing for -1), and that no step is shown when the
    // model holds none; and, once until it can be read again, that the standard step of the
    // differences shown cannot be read.
    void TellUnreadableStep(int32_t step);
    // Runs add-in index (from 1) on the open result and the picks; a step or item the
    // module chose is then applied as if chosen in the bar's combos.
    void RunAddinTool(int32_t index);
    // Starts external tool index (from 0); a tool that cannot start says so in a box the
    // graph windows do not cover.
    void RunExternalTool(int32_t index);

    bar::ActiveBar *m_bar = nullptr;
    ScreenView *picScreen = nullptr;
    QWidget *picContainer = nullptr;
    std::array<QScrollBar *, 2> scrScroll{};
    std::array<QLabel *, 4> m_panels{};
    QTimer *timSlideShow = nullptr;
    bool m_started = false;
    bool m_sessionSaved = false;
    // Saves the open result's property file, and answers what the user is told when that
    // fails (empty when it was written, or when the result file is gone).
    QString savePropertyFile() const;
    // The window's state and placement in twips as a close stores them, taken whenever
    // they change, so that a save without the display still has them.
    void rememberPlacement();
    int32_t m_windowState = 0;
    gdi::RECT m_windowPos;
    // The files opened here and not yet stored in the recent list, most recent first, as
    // many as it keeps.
    QStringList m_openedRecent;

    // Scene drawing steps (each in its own file).
    void DrawContourBands(gdi::DeviceContext &dc, PaintInfo &info);
    void DrawMesh(gdi::DeviceContext &dc, PaintInfo &info, const drawlib::Transformer &transformer);
    void DrawOriginalMesh(gdi::DeviceContext &dc, const drawlib::Transformer &transformer);
    void DrawVectors(gdi::DeviceContext &dc, const drawlib::Transformer &transformer,
                     const drawlib::ViewWindow &window, PaintInfo &info);
    void DrawNodeValues(gdi::DeviceContext &dc, gdi::DeviceContext &attribDC,
                        const drawlib::Transformer &transformer);
    void DrawLegends(gdi::DeviceContext &dc, gdi::DeviceContext &attribDC,
                     const drawlib::Transformer &transformer, const drawlib::Viewport &area,
                     PaintInfo &info);

    // One corner of a band polygon while it is collected: the device point, the side
    // visit that found it and its distance from that side's start node (or a key that
    // orders the side's points alike).
    struct BandPoint
    {
        int32_t X = 0;
        int32_t Y = 0;
        int32_t Edge = 0;
        float Key = 0;
    };
    // Puts count collected points in polygon order: side by side (nGroups sides), along
    // each side by growing distance from its start. corners holds at least count entries.
    static void SortRecordsInGroups(int32_t nGroups, int32_t count, const std::vector<BandPoint> &points,
                                    std::vector<QPoint> &corners);
    // Sorts the first n keys ascending (stable among equal keys), moving indices alike.
    static void SelectionSortKeys(int32_t n, std::span<double> keys, std::span<int32_t> indices);
    // The sides of element e at points: every side while allSides (a shared side once, by
    // the later element), else only the sides without a present neighbour.
    static void DrawElementSides(gdi::DeviceContext &dc, size_t e, const std::vector<QPoint> &points,
                                 bool allSides);
    // One arrow of length |(vx, vy)| x scale centred on (x, y), with the selected pen.
    static void DrawArrow(gdi::DeviceContext &dc, int32_t x, int32_t y, float vx, float vy, float scale);
    // kind 0: displacement scale legend; 1: vector scale legend. rect.Top moves below it.
    void DrawScaleLegend(gdi::DeviceContext &dc, gdi::DeviceContext &attribDC, double scale,
                         gdi::RECT &rect, const drawlib::Transformer &transformer, PaintInfo &info,
                         int32_t kind);
    void DrawContourLegend(gdi::DeviceContext &dc, gdi::DeviceContext &attribDC, PaintInfo &info,
                           gdi::RECT &rect, const drawlib::Transformer &transformer);

    // The scene state of the paint in progress (screen, printer or movie).
    SceneState &scene() { return m_scenes[m_paintKind]; }

    clsStringArray cRecentFiles;
    std::array<int32_t, 4> nDragRect{};
    bool bDragging = false;
    clsMouse cMouse;
    std::unique_ptr<drawlib::Document> cDocument;
    std::optional<drawlib::Transformer> cTransformer; // set by the first screen paint
    drawlib::ViewWindow cViewWindow;
    bool bModelChanged = false;
    bool bBusy = false;
    int32_t m_toldStandardStep = -1; // the unreadable standard step last told of
    int32_t nZoom = 0;
    std::array<float, 17> ZoomPercentTable{};
    bool bSlideShow = false;
    int32_t nSavedStep = 0;
    ContourSettings SavedContour{};
    float fAllStepMax = 0;
    float fAllStepMin = 0;
    float fMaxVector = 0;
    float fMaxDisplacement = 0;

    // Slide show and movie export.
    // Ends the show in the settings and the shown model alone, as ending it leaves them:
    // the contour settings of before the show come back and, with "SS Restore Step", the
    // step of before the show (when that cannot be read, the model comes back to the
    // show's step as at a step change). Touches no widget. Answers the step that could
    // not be read, or -1.
    int32_t endSlideShowState();
    // Ends a movie export in progress in the shown model alone, as its end leaves it: no
    // movie and no temporary file are written, and the model comes back to the step the
    // view showed before the export. Touches no widget; nothing without an export.
    void endMovieExportState();
    void timSlideShow_Timer();
    void SlidePause(bar::Tool *tool);
    void SlideRestart(bar::Tool *tool);
    // Scans every step without moving the shown model's step: the largest displacement
    // and vector components and the contour range (largest first). False when cancelled.
    bool GetAllStepRanges(int32_t item, float &maxDisplacement, float &maxVector,
                          float &contourMax, float &contourMin);
    void DrawSlideCaption(gdi::DeviceContext &dc);
    void cAviWriter_GetFileName(QString &strFileName, bool &Cancel);
    void cAviWriter_RenderScene(int32_t nStep, drawlib::PaintTarget &cDoc);
    std::unique_ptr<clsAviWriter> cAviWriter;
    // While a movie is exported: the step the view showed before, which the frames replace
    // in the shown model.
    std::optional<int32_t> m_stepBeforeMovie;

    SceneKinds<SceneState> m_scenes;
    SceneKind m_paintKind = SceneKind::Screen;
};

extern frmMain *gMainForm;
