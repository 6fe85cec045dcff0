/*
 * Builds the Progress screen as a tree of widgets and hands the parts that change later to one
 * ProgressPage component. Build makes the page first, then passes it by reference to the helpers,
 * which store pointers to labels, cells, tabs and buttons in it and subscribe its methods to the
 * presses. Texts that depend on the child start empty, since there is only layout and wiring here.
 * The page's lists are filled by push_back, so the order of the helper calls and loops fixes what
 * an index means. Positions are units of a 1920 by 1080 design, and those measured from a top edge
 * go down as y turns negative.
 */
#include "scenes/ProgressScene.h"

#include <array>
#include <string>

#include "host/audio/AudioSource.h"
#include "host/core/HostObject.h"
#include "host/ui/Button.h"
#include "host/ui/Dropdown.h"
#include "host/ui/Image.h"
#include "host/ui/InputField.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Text.h"
#include "host/ui/UiFactory.h"
#include "lesson/progress/PhonicCell.h"
#include "lesson/progress/ProgressPage.h"
#include "lesson/progress/ScoreChart.h"
#include "scenes/PersistentManagers.h"
#include "scenes/SceneArt.h"
#include "ui/Palette.h"

namespace {

using host::Vec2;

// Seven sets of six make 42 cells, numbered set by set: row 4 of column 2, both counted from 0, is
// 2 * 6 + 4 = 16.
constexpr int kSets = 7;
constexpr int kPhonicsInSet = 6;
constexpr int kHardestShown = 6;
constexpr float kHeader = 84;
// Seven columns of 250 with six gaps of 12 come to 1822, which just fits the 1824 left of 1920
// after the sheet's and the body's margins of 24 on both sides. A wider cell or gap would push the
// last set over the edge.
constexpr Vec2 kCell{250, 110};
constexpr float kColumnGap = 12;
constexpr Vec2 kChart{1180, 640};
constexpr Vec2 kChartAt{110, -70};  // its top left corner in the tab
constexpr std::array<const char*, 3> kMarks = {"notPractised", "passed", "struggling"};  // by PhonicState
// In the same order as kMarks, because the legend pairs the two by index.
constexpr std::array<const char*, 3> kStateWords = {"Not practised yet", "Passed", "Needs practice"};

// A label whose box has its top left corner at `at` from its parent's top left corner.
host::Text& AddText(host::HostObject& parent, const std::string& name, const std::string& text, float size, Vec2 at,
                    Vec2 box) {
    // AddLabel centres its text, so the alignment has to be set again after the call.
    host::Text& label = SceneArt::AddLabel(parent, name, text, size, {0, 1}, at, box);
    label.alignment = host::TextAnchor::MiddleLeft;
    label.wrap = false;
    return label;
}

// Unlike AddText this leaves the anchor to the caller, so a button can keep to whichever edge
// suits it. The label size of 32 can be changed afterwards, as Start does.
host::Button& AddButton(host::HostObject& parent, const std::string& name, const std::string& text, host::Color color,
                        host::Color ink, Vec2 anchor, Vec2 at, Vec2 size) {
    host::Button& button = host::UiFactory::CreateButton(parent, name, text, color);
    button.Object().GetComponent<host::RectTransform>()->Anchor(anchor, at, size);
    host::UiFactory::ButtonLabel(button).color = ink;
    host::UiFactory::ButtonLabel(button).fontSize = 32;
    return button;
}

// Makes an area that fills its parent but for 24 at the sides and the bottom and `top` above,
// which leaves room for the header.
host::HostObject& AddArea(host::HostObject& parent, const std::string& name, float top) {
    host::HostObject& area = host::UiFactory::CreateEmpty(parent, name);
    auto& place = *area.GetComponent<host::RectTransform>();
    place.Stretch(24);
    // Stretch leaves 24 on every side. Shrinking takes half from each end, and moving down by that
    // half gives the bottom its margin back: for top = 150 the height loses 126 and the middle
    // drops 63, so the upper margin is 24 + 63 + 63 = 150 and the lower 24 + 63 - 63 = 24.
    place.sizeDelta.y -= top - 24;
    place.anchoredPosition.y = -(top - 24) / 2;
    return area;
}

// Lays the three state pictures on one spot and records them by state, so marks[2] is the
// struggling one. They would cover each other if shown together; nothing here hides any of them.
void AddMarks(host::HostObject& parent, std::array<host::HostObject*, 3>& marks, Vec2 at, float size) {
    for (size_t state = 0; state < kMarks.size(); ++state) {
        host::Image& mark = SceneArt::AddPicture(parent, kMarks[state], kMarks[state], ProgressScene::Folder);
        mark.Rect().Anchor({0, 1}, at, {size, size});
        marks[state] = &mark.Object();
    }
}

// The top row: whose progress, the tabs, and the ways out.
void AddHeader(host::HostObject& sheet, ProgressPage& page) {
    AddText(sheet, "Heading", "<b>Progress</b>", 52, {32, -20}, {260, kHeader});
    host::Dropdown& child = host::UiFactory::CreateDropdown(sheet, "Child", {});
    child.Object().GetComponent<host::RectTransform>()->Anchor({0, 1}, {300, -20}, {320, kHeader});
    child.Object().GetComponent<host::Image>()->color = Palette::Field;
    child.captionText->fontSize = 40;
    child.captionText->color = Palette::Ink;
    // The handlers on this screen hold the page by reference, so it must live as long as their
    // widgets can still be used.
    child.onValueChanged.Subscribe([&page](int index) { page.ShowChild(index); });
    // An arrow pointing down says the name opens a list of the children.
    host::Image& opens = SceneArt::AddPicture(child.Object(), "Opens", "arrow");
    opens.Rect().Anchor({1, 0.5f}, {-20, 0}, {40, 40});
    opens.Rect().pivot = {1, 0.5f};
    opens.Rect().rotation = -90;
    opens.color = Palette::Ink;
    page.childChoice = &child;
    // The three arrays run in the order of ProgressPage::Tab, because the loop's index is cast to
    // that type.
    const std::array<const char*, 3> names = {"PhonicsTab", "OverTimeTab", "PractiseTab"};
    const std::array<const char*, 3> words = {"Phonics", "Over time", "Practise these"};
    // The last tab ends at 1130 + 270 = 1400. Save is placed from the right and starts at 1872 -
    // 186 - 270 = 1416 on a sheet 1872 wide, so the tabs have only 16 units left to grow.
    const std::array<float, 3> left = {650, 890, 1130}, width = {230, 230, 270};
    for (size_t i = 0; i < names.size(); ++i) {
        host::Button& tab = AddButton(sheet, std::string(names[i]) + "Button", words[i], Palette::Sunny, Palette::Ink,
                                      {0, 1}, {left[i], -20}, {width[i], kHeader});
        // The index is captured by value, as the loop variable is gone by the time of a press; the
        // page outlasts this call and is captured by reference.
        tab.onClick.Subscribe([&page, i] { page.ShowTab(static_cast<ProgressPage::Tab>(i)); });
        page.tabButtons.push_back(&tab);
    }
    AddButton(sheet, "Save", "Save as a file", Palette::Sunny, Palette::Ink, {1, 1}, {-186, -20}, {270, kHeader})
        .onClick.Subscribe([&page] { page.OpenSave(); });
    AddButton(sheet, "Close", "Close", Palette::Sunny, Palette::Ink, {1, 1}, {-24, -20}, {150, kHeader})
        .onClick.Subscribe([&page] { page.Close(); });
    host::Text& status = AddText(sheet, "Status", "", 28, {32, -106}, {1800, 40});
    status.color = Palette::Hint;
    page.status = &status;
}

// Listen, with a ring behind it while a recording plays and a crossed-out microphone on it when
// there is none to hear.
void AddListen(host::HostObject& cell, PhonicCell& shown, ProgressPage& page, int index) {
    host::Image& ring = SceneArt::AddPicture(cell, "Playing", "circle");
    ring.color = Palette::Warm;
    // Ring and button share a centre: 2 + 66 / 2 and 8 + 54 / 2 are both 35 from the right, 0 + 33
    // and 6 + 27 both 33 from the top. That leaves a rim of 6 showing, so a change to one size or
    // offset needs the other changed too.
    ring.Rect().Anchor({1, 1}, {-2, 0}, {66, 66});
    host::Button& listen = SceneArt::AddRoundButton(cell, "Listen", "speaker", Palette::Action, 54);
    listen.Object().GetComponent<host::RectTransform>()->Anchor({1, 1}, {-8, -6}, {54, 54});
    listen.onClick.Subscribe([&page, index] { page.Listen(index); });
    // A child of the button, so it moves with it; the picture comes from the "Listen" folder and
    // not from this scene's own.
    host::Image& missing = SceneArt::AddPicture(listen.Object(), "Missing", "missing", "Listen");
    missing.Rect().Anchor({0, 1}, {-30, 4}, {34, 34});
    shown.listen = &listen.Object();
    shown.playingMark = &ring.Object();
    shown.missingMark = &missing.Object();
}

// `row` places the cell within its column, while `index` counts through all the sets and is what
// Listen hands to the page.
PhonicCell& AddCell(host::HostObject& column, int row, ProgressPage& page, int index) {
    host::Image& face = host::UiFactory::CreateImage(column, "Phonic" + std::to_string(row), Palette::Field);
    face.raycastTarget = false;
    // The first 74 units belong to the set's heading. Each row then takes 110 and a gap of 8, so
    // row 0 starts at -74 and row 5 at -664, ending at -774.
    face.Rect().Anchor({0, 1}, {0, -74 - static_cast<float>(row) * (kCell.y + 8)}, kCell);
    auto& cell = face.Object().AddComponent<PhonicCell>();
    cell.background = &face;
    AddMarks(face.Object(), cell.marks, {12, -12}, 38);
    cell.label = &AddText(face.Object(), "Label", "", 46, {58, -2}, {110, 56});
    cell.label->fontStyle = host::FontStyle::Bold;
    cell.scores = &AddText(face.Object(), "Scores", "", 23, {12, -58}, {236, 26});
    cell.practised = &AddText(face.Object(), "Practised", "", 23, {12, -82}, {236, 26});
    AddListen(face.Object(), cell, page, index);
    return cell;
}

// Explains the marks along the bottom of the tab, one entry every 360 units, with the words 52 to
// the right of where their mark starts.
void AddLegend(host::HostObject& tab) {
    host::HostObject& legend = host::UiFactory::CreateEmpty(tab, "Legend");
    legend.GetComponent<host::RectTransform>()->Anchor({0, 0}, {0, 0}, {1824, 56});
    for (size_t state = 0; state < kMarks.size(); ++state) {
        const float x = static_cast<float>(state) * 360;
        host::Image& mark = SceneArt::AddPicture(legend, kMarks[state], kMarks[state], ProgressScene::Folder);
        mark.Rect().Anchor({0, 1}, {x, -8}, {40, 40});
        AddText(legend, std::string(kMarks[state]) + "Words", kStateWords[state], 28, {x + 52, -6}, {300, 44});
    }
}

void AddPhonicsTab(host::HostObject& body, ProgressPage& page) {
    host::HostObject& tab = host::UiFactory::CreateEmpty(body, "Phonics");
    tab.GetComponent<host::RectTransform>()->Stretch();
    for (int k = 0; k < kSets; ++k) {
        host::HostObject& column = host::UiFactory::CreateEmpty(tab, "Set" + std::to_string(k + 1));
        // The height is the heading's 74 and six rows of 118, 782 in all. The body is 858 high and
        // the legend takes its lowest 56, so 20 units stay free between them. The 6 has to follow
        // kPhonicsInSet if that changes.
        column.GetComponent<host::RectTransform>()->Anchor(
            {0, 1}, {static_cast<float>(k) * (kCell.x + kColumnGap), 0}, {kCell.x, 74 + 6 * (kCell.y + 8)});
        host::Text& heading = AddText(column, "Heading", "", 23, {4, 2}, {kCell.x, 66});
        heading.alignment = host::TextAnchor::UpperLeft;
        page.setHeadings.push_back(&heading);
        for (int row = 0; row < kPhonicsInSet; ++row) {
            // Cells are added set by set and row by row, so a cell's place in the list equals the
            // index given to its Listen button. Swapping the loops would break that match.
            page.cells.push_back(&AddCell(column, row, page, k * kPhonicsInSet + row));
        }
    }
    AddLegend(tab);
    page.tabs.push_back(&tab);
}

// The score lines' labels beside the chart, at the heights the chart draws them.
void AddScoreLabels(host::HostObject& tab) {
    struct Line {
        const char* name;
        const char* text;
        host::Color color;
        float score;
    };
    for (const Line& line : {Line{"Top", "100", Palette::Hint, 100}, Line{"Praise", "80 praise", Palette::Warm, 80},
                             Line{"Pass", "50 pass", Palette::Pass, 50}, Line{"Bottom", "0", Palette::Hint, 0}}) {
        // HeightOf is used as a fraction of the chart's height from its bottom, whereas y is
        // measured down from the tab's top. A fraction of 0.5 gives -70 - 640 * 0.5 = -390; the
        // box, 36 high, then starts 18 higher at -372, so its middle lies on the line.
        const float y = kChartAt.y - kChart.y * (1 - ScoreChart::HeightOf(line.score));
        host::Text& label = AddText(tab, line.name, line.text, 24, {0, y + 18}, {kChartAt.x - 10, 36});
        label.alignment = host::TextAnchor::MiddleRight;
        label.color = line.color;
    }
}

void AddChart(host::HostObject& tab, ProgressPage& page) {
    AddText(tab, "ChartHeading", "<b>Scores day by day</b>: each dot is the mean of a day's tries", 30, {kChartAt.x, 0},
            {kChart.x, 56});
    host::Image& plot = host::UiFactory::CreateImage(tab, "Plot", Palette::Paper);
    plot.raycastTarget = false;
    plot.Rect().Anchor({0, 1}, kChartAt, kChart);
    // The chart gets an object of its own, stretched over the plot, so it shares the plot's exact
    // area and the score labels can be worked out from kChart.
    host::HostObject& drawn = host::UiFactory::CreateEmpty(plot.Object(), "Chart");
    drawn.GetComponent<host::RectTransform>()->Stretch();
    page.chart = &drawn.AddComponent<ScoreChart>();
    AddScoreLabels(tab);
    // Just under the plot, at -70 - 640 - 8 = -718. The To box starts at 110 + 1180 - 400 = 890
    // and is right-aligned, so its text ends at 1290, level with the chart's right edge.
    const float below = kChartAt.y - kChart.y - 8;
    page.chartFrom = &AddText(tab, "From", "", 26, {kChartAt.x, below}, {400, 40});
    page.chartTo = &AddText(tab, "To", "", 26, {kChartAt.x + kChart.x - 400, below}, {400, 40});
    page.chartTo->alignment = host::TextAnchor::MiddleRight;
    page.chartEmpty = &SceneArt::AddLabel(plot.Object(), "Empty", "No scores yet: they show here after a lesson.", 32,
                                          {0.5f, 0.5f}, {0, 0}, {kChart.x - 40, 60});
    page.chartEmpty->Rect().pivot = {0.5f, 0.5f};
    page.chartEmpty->color = Palette::Hint;
}

void AddOverTimeTab(host::HostObject& body, ProgressPage& page) {
    host::HostObject& tab = host::UiFactory::CreateEmpty(body, "OverTime");
    tab.GetComponent<host::RectTransform>()->Stretch();
    AddChart(tab, page);
    // The column starts at 110 + 1180 + 60 = 1350 and takes the remaining 474 of the body's 1824
    // units.
    const float right = kChartAt.x + kChart.x + 60;
    AddText(tab, "SetsHeading", "<b>Sets completed</b>", 30, {right, 0}, {480, 56});
    // One label holds the whole list, so it is as tall as the chart and fills from the top.
    host::Text& done = AddText(tab, "SetsCompleted", "", 28, {right, kChartAt.y}, {1824 - right, kChart.y});
    done.alignment = host::TextAnchor::UpperLeft;
    done.lineSpacing = 1.3f;
    page.setsCompleted = &done;
    page.tabs.push_back(&tab);
}

// Adds one empty row for a hard phonic. Its colour and mark are fixed to the struggling state, so
// kMarks[2] must stay that state's picture.
void AddPractiseRow(host::HostObject& tab, int j, ProgressPage& page) {
    host::Image& row = host::UiFactory::CreateImage(tab, "Hard" + std::to_string(j),
                                                    PhonicCell::Tint(PhonicState::Struggling));
    row.raycastTarget = false;
    // Rows start below the note, 100 apart and 88 high: row 0 at -90, row 5 at -590, ending at
    // -678. Start reaches up to 728 from the top of the 858 high body, so a seventh row, ending at
    // -778, would run into it.
    row.Rect().Anchor({0.5f, 1}, {0, -90 - static_cast<float>(j) * 100}, {1100, 88});
    host::Image& mark = SceneArt::AddPicture(row.Object(), "Mark", kMarks[2], ProgressScene::Folder);
    mark.Rect().Anchor({0, 1}, {24, -22}, {44, 44});
    host::Text& phonic = AddText(row.Object(), "Phonic", "", 56, {90, -4}, {160, 80});
    phonic.fontStyle = host::FontStyle::Bold;
    // The three lists grow together, so index j means the same row in each.
    page.practiseRows.push_back(&row.Object());
    page.practisePhonics.push_back(&phonic);
    page.practiseDetails.push_back(&AddText(row.Object(), "Detail", "", 32, {270, -4}, {800, 80}));
}

void AddPractiseTab(host::HostObject& body, ProgressPage& page) {
    host::HostObject& tab = host::UiFactory::CreateEmpty(body, "Practise");
    tab.GetComponent<host::RectTransform>()->Stretch();
    page.practiseNote = &SceneArt::AddLabel(tab, "Note", "", 34, {0.5f, 1}, {0, 0}, {1600, 70});
    page.practiseNote->Rect().pivot = {0.5f, 1};
    for (int j = 0; j < kHardestShown; ++j) AddPractiseRow(tab, j, page);
    // The label starts empty and is reached later through page.practiseButton.
    host::Button& start = AddButton(tab, "Start", "", Palette::Action, Palette::OnAction, {0.5f, 0}, {0, 20},
                                    {1100, 110});
    host::UiFactory::ButtonLabel(start).fontSize = 40;
    start.onClick.Subscribe([&page] { page.PractiseThese(); });
    page.practiseButton = &start;
    page.tabs.push_back(&tab);
}

// Hangs the panel on the canvas root and not on the sheet, so that the dimming covers the whole
// screen, including what lies outside the 1080 high design.
void AddSavePanel(host::HostObject& root, ProgressPage& page) {
    host::Image& card = SceneArt::AddDimmedCard(root, "SavePanel", {1200, 540});
    // Sets the box of a label made with an empty one, measuring `top` down from the card's upper
    // edge, and turns wrapping on for the longer texts.
    const auto place = [](host::Text& text, float top, float height) -> host::Text& {
        text.Rect().Anchor({0.5f, 1}, {0, -top}, {1100, height});
        text.Rect().pivot = {0.5f, 1};
        text.wrap = true;
        return text;
    };
    place(SceneArt::AddLabel(card.Object(), "Heading", "<b>Save as a file</b>", 48, {0.5f, 1}, {}, {}), 36, 70);
    place(SceneArt::AddLabel(card.Object(), "Text",
                             "A table of every turn (CSV) and a picture of this page (PNG) go into this folder on "
                             "this computer; nothing is sent anywhere.",
                             30, {0.5f, 1}, {}, {}),
          120, 90);
    host::InputField& folder = host::UiFactory::CreateInputField(card.Object(), "Folder", "A folder, such as /home/you");
    folder.Object().GetComponent<host::RectTransform>()->Anchor({0.5f, 1}, {0, -230}, {1100, 84});
    folder.Object().GetComponent<host::Image>()->color = Palette::Field;
    folder.textComponent->fontSize = 32;
    folder.textComponent->color = Palette::Ink;
    host::Text& message = place(SceneArt::AddLabel(card.Object(), "Message", "", 30, {0.5f, 1}, {}, {}), 330, 90);
    message.color = Palette::Error;
    AddButton(card.Object(), "SaveFiles", "Save", Palette::Action, Palette::OnAction, {0.5f, 0}, {170, 36}, {300, 96})
        .onClick.Subscribe([&page] { page.Save(); });
    AddButton(card.Object(), "Close", "Close", Palette::Sunny, Palette::Ink, {0.5f, 0}, {-170, 36}, {300, 96})
        .onClick.Subscribe([&page] { page.CloseSave(); });
    // AddDimmedCard returns the card, but it is the dimmed parent that is switched off. The page
    // keeps that parent, since activating the card alone would show nothing.
    page.savePanel = card.Object().Parent();
    page.folderField = &folder;
    page.saveMessage = &message;
}

}  // namespace

// The page component has to exist before any helper runs, as each of them writes into it or binds
// its methods.
void ProgressScene::Build() {
    PersistentManagers::Ensure();
    host::HostObject& root = SceneArt::CreateCanvas("ProgressCanvas");
    host::HostObject& design = SceneArt::AddDesignColumn(root, "Page", 0, 1);
    host::Image& sheet = host::UiFactory::CreateImage(design, "Sheet", Palette::Paper);
    sheet.raycastTarget = false;
    sheet.Rect().Stretch(24);
    auto& page = sheet.Object().AddComponent<ProgressPage>();
    page.playbackSource = &sheet.Object().AddComponent<host::AudioSource>();
    AddHeader(sheet.Object(), page);
    host::HostObject& body = AddArea(sheet.Object(), "Body", 150);
    // These three calls must keep the order of the header's buttons, so that an index means the
    // same tab in page.tabs and page.tabButtons.
    AddPhonicsTab(body, page);
    AddOverTimeTab(body, page);
    AddPractiseTab(body, page);
    AddSavePanel(root, page);
}
