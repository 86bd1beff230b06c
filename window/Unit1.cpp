// The main window's layout and its side of the contract with the puzzle logic.
#include "Unit1.h"

#include <cstdio>

#include "GlobeIcon.h"
#include "PieceTiles.h"

namespace kostibal {

namespace {

// Lays out the board window and links it to the puzzle in both directions. Pointer events on a
// piece's view are converted by ToLogic and handed to the puzzle, which reaches back through the
// PuzzleWindow overrides to repaint, set the caption, show a box or install an idle handler. The
// views read their bounds from the pieces, so a changed position shows at the next repaint. The
// puzzle has to exist before the views, which refer to its pieces.
MouseButton ToLogic(ui::MouseButton button) {
    switch (button) {
        case ui::MouseButton::Left: return MouseButton::Left;
        case ui::MouseButton::Right: return MouseButton::Right;
        case ui::MouseButton::Middle: return MouseButton::Middle;
    }
    return MouseButton::Left;
}

// The layer's modifier bits are laid out as the logic's.
ShiftState ToLogic(ui::Modifiers shift) { return ShiftState{shift.Bits}; }

}  // namespace

// The panels frame a 400 x 500 area from (4, 4) to (404, 504). The bottom edge is three strips, x
// 0 to 104, 104 to 304 and 304 to 408, and the white middle one is 200 wide. Changing one strip
// means moving its neighbours too.
TForm1::TForm1(ui::Application& application)
    : application_(application),
      form_(ui::Form::Options{"Kostibal", BoardGeometry::ClientWidth, BoardGeometry::ClientHeight,
                              227, 123, ui::ButtonFace, application.DesktopScale()}),
      puzzle_(*this),
      Panel1({0, 0, 4, 504}, ui::Black),
      Panel2({0, 504, 104, 4}, ui::Black),
      Panel3({4, 0, 400, 4}, ui::Black),
      Panel4({404, 0, 4, 504}, ui::Black),
      Panel5({304, 504, 104, 4}, ui::Black),
      Panel6({104, 504, 200, 4}, ui::White) {
    form_.SetIcon(MakeGlobeIcon());
    if (!application.DesktopScaleWarning().empty()) {
        std::fprintf(stderr, "kostibal: warning: %s\n", application.DesktopScaleWarning().c_str());
    }

    using ui::Alignment;
    using ui::Label;
    using ui::Layout;
    const std::string text3 = "Přepsal tým Kostibalu";  // the credit: rewritten by our team
    const std::string text2 = "Tj. přes spodní bílý okraj.";
    const std::string text1 = "Dostaňte žlutý čtverec ven!";
    Label3 = std::make_unique<Label>(ui::Bounds{144, 480, 110, 13}, text3,
                                     LabelFont(regularFont_, false, false, text3),
                                     Label::Style{Alignment::Left, Layout::Top, false});
    Label2 = std::make_unique<Label>(ui::Bounds{136, 448, 125, 13}, text2,
                                     LabelFont(italicFont_, false, true, text2),
                                     Label::Style{Alignment::Center, Layout::Top, false});
    Label1 = std::make_unique<Label>(ui::Bounds{120, 424, 158, 13}, text1,
                                     LabelFont(boldFont_, true, false, text1),
                                     Label::Style{Alignment::Center, Layout::Bottom, true});
    // Tested only after all three LabelFont calls, so one warning covers them; a missing face does
    // not stop the window from opening.
    if (!fontProblem_.empty()) {
        std::fprintf(stderr, "kostibal: warning: %s; labels without a face stay empty\n",
                     fontProblem_.c_str());
    }
    form_.Add(*Label3);
    form_.Add(*Label2);
    form_.Add(*Label1);

    for (const char* name : {"Image3", "Image2", "Image1", "Image4", "Image5", "Image6", "Image7",
                             "Image8", "Image9", "Image10"}) {
        AddPieceView(name);
    }
    for (ui::Panel* panel : {&Panel1, &Panel2, &Panel3, &Panel4, &Panel5, &Panel6}) {
        form_.Add(*panel);
    }
    FormCreate();
}

void TForm1::FormCreate() { puzzle_.Session().MoveCount = 0; }

// Fills slot with a face and returns a pointer into it, or null when none opens or the face lacks
// a letter of text. The slots are members, so the pointer holds until the slot is filled again or
// the window goes.
const ui::Font* TForm1::LabelFont(std::optional<ui::Font>& slot, bool bold, bool italic,
                                  const std::string& text) {
    std::string problem;
    slot = ui::Font::Open(ui::DialogFamilies, ui::DialogPixelHeight, bold, italic, problem);
    if (slot && !slot->Covers(text)) {
        problem = slot->File() + " lacks letters of \"" + text + "\"";
        slot.reset();
    }
    // Keeps the first problem only: if the regular and the bold face both fail, the regular one is
    // reported, as Label3 is built first.
    if (!slot && fontProblem_.empty()) {
        fontProblem_ = problem;
    }
    return slot ? &*slot : nullptr;
}

void TForm1::AddPieceView(std::string_view name) {
    // The name must be one the puzzle knows, as the result is dereferenced at once.
    Piece& piece = *puzzle_.FindPiece(name);
    auto view = std::make_unique<PieceView>(piece);
    // The map adds an empty pointer for a kind not met before, and the reference lets the new
    // picture land in that same entry. Later pieces of the kind find it and share it.
    std::shared_ptr<ui::Picture>& picture = tilePictures_[piece.TileKind];
    if (!picture) {
        picture = std::make_shared<ui::Picture>(MakeTile(piece.TileKind));
    }
    view->SetPicture(picture);
    // The three handlers capture this window and the piece by reference, so both must outlive the
    // view. The captured piece, not the sender, tells the puzzle which one was pressed.
    view->OnMouseDown = [this, &piece](ui::Control&, const ui::MouseEvent& e) {
        puzzle_.Image8MouseDown(piece, ToLogic(e.Button), ToLogic(e.Shift), e.X, e.Y);
    };
    view->OnMouseMove = [this, &piece](ui::Control&, const ui::MouseEvent& e) {
        puzzle_.Image8MouseMove(piece, ToLogic(e.Shift), e.X, e.Y);
    };
    view->OnMouseUp = [this, &piece](ui::Control&, const ui::MouseEvent& e) {
        puzzle_.Image8MouseUp(piece, ToLogic(e.Button), ToLogic(e.Shift), e.X, e.Y);
    };
    form_.Add(*view);
    // Moving the unique_ptr leaves the view itself where it is on the heap, so the reference given
    // to form_ above still refers to it.
    pieceViews_.push_back(std::move(view));
}

// The whole client area is drawn at every repaint, so a move needs no bookkeeping of its own.
void TForm1::PieceMoved(const Piece&, const Rect&) {}

void TForm1::RepaintNow(const Piece&) { form_.Repaint(); }

void TForm1::SetCaption(const std::string& text) { form_.SetCaption(text); }

// A box that cannot be shown is only logged, and the caller carries on as if it had been closed.
void TForm1::ShowMessageBox(const std::string& text, const std::string& caption) {
    std::string problem;
    if (!application_.ShowMessageBox(text, caption, problem)) {
        std::fprintf(stderr, "kostibal: cannot show the message \"%s\": %s\n", text.c_str(),
                     problem.c_str());
    }
}

TForm1::~TForm1() {
    // The handler refers to this window's puzzle; an application that outlives the window
    // must not call it.
    if (idleInstalled_) {
        application_.ClearIdleHandler();
    }
}

// The flag records that the application's single slot holds this window's handler; the destructor
// clears the slot only while it is set.
void TForm1::InstallIdleHandler(IdleHandler handler) {
    idleInstalled_ = true;
    application_.SetIdleHandler(std::move(handler));
}

void TForm1::RemoveIdleHandler() {
    idleInstalled_ = false;
    application_.ClearIdleHandler();
}

}  // namespace kostibal
