// The main window: the board's frame, labels and piece views, wired to the puzzle logic.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Puzzle.h"
#include "ui/Application.h"
#include "ui/Form.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Panel.h"

namespace kostibal {

// The one main window. It owns the puzzle, the controls and the fonts, shows the logic's
// pieces where they stand, and carries out the window operations the logic asks for.
class TForm1 : public PuzzleWindow {
public:
    // Builds the window hidden with all its controls, then runs FormCreate; throws ui::Error
    // when there is no window or renderer to be had.
    explicit TForm1(ui::Application& application);
    // Takes its idle handler, the running slide's, back from the application.
    ~TForm1() override;
    TForm1(const TForm1&) = delete;
    TForm1& operator=(const TForm1&) = delete;

    void FormCreate();
    // Shows the window and draws the board.
    void Show() { form_.Show(); }

    ui::Form& Form() { return form_; }
    Puzzle& Board() { return puzzle_; }

    void PieceMoved(const Piece& piece, const Rect& previous) override;
    void RepaintNow(const Piece& piece) override;
    void SetCaption(const std::string& text) override;
    void ShowMessageBox(const std::string& text, const std::string& caption) override;
    void InstallIdleHandler(IdleHandler handler) override;
    void RemoveIdleHandler() override;

private:
    // A view whose bounds are its piece's rectangle: the piece holds the only copy.
    class PieceView : public ui::ImageView {
    public:
        explicit PieceView(const Piece& piece) : piece_(piece) {}
        ui::Bounds GetBounds() const override {
            return {piece_.Left, piece_.Top, piece_.Width, piece_.Height};
        }

    private:
        const Piece& piece_;
    };

    const ui::Font* LabelFont(std::optional<ui::Font>& slot, bool bold, bool italic,
                              const std::string& text);
    void AddPieceView(std::string_view name);

    ui::Application& application_;
    bool idleInstalled_ = false;  // the application's idle handler is this window's
    ui::Form form_;
    Puzzle puzzle_;
    std::optional<ui::Font> boldFont_, italicFont_, regularFont_;
    std::string fontProblem_;
    std::unique_ptr<ui::Label> Label3, Label2, Label1;
    std::vector<std::unique_ptr<PieceView>> pieceViews_;
    // One picture per kind of tile, shared by the pieces of that kind.
    std::map<Tile, std::shared_ptr<ui::Picture>> tilePictures_;
    ui::Panel Panel1, Panel2, Panel3, Panel4, Panel5, Panel6;
};

}  // namespace kostibal
