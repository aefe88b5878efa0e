#include "app/edit_mode_wiring.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QSizeF>

#include <algorithm>

#include "app/application.h"
#include "forms/controls.h"
#include "forms/form1.h"
#include "forms/reference_picture.h"
#include "forms/score_picture_widget.h"
#include "forms/title_box.h"
#include "forms/twips_geometry.h"
#include "platform/twips.h"
#include "render/prepare_view.h"

namespace nuvelo {

namespace {

constexpr int EscAscii = 27;

// The title box's own events. Every key typed in the box stays there: one the
// box does not use must not go on to the score picture, whose key handler
// would act on the score meanwhile.
class TitleBoxEvents final : public QObject {
public:
    TitleBoxEvents(EditModeContext& ctx, QObject* parent) : QObject(parent), ctx_(ctx) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::KeyPress: {
                auto* key = static_cast<QKeyEvent*>(event);
                if (key->key() == Qt::Key_Escape) {
                    DescriptText_KeyPress(ctx_, EscAscii);
                } else {
                    watched->event(event);
                }
                event->accept();
                return true;
            }
            case QEvent::MouseButtonRelease: {
                auto* mouse = static_cast<QMouseEvent*>(event);
                auto* box = static_cast<QWidget*>(watched);
                if (mouse->button() == Qt::LeftButton && box->rect().contains(mouse->position().toPoint())) {
                    DescriptText_Click(ctx_);
                }
                return false;
            }
            case QEvent::MouseButtonDblClick:
                DescriptText_DblClick(ctx_);
                return false;
            case QEvent::MouseMove:
                DescriptText_MouseMove(ctx_);
                return false;
            default:
                return false;
        }
    }

private:
    EditModeContext& ctx_;
};

class HelpBoxEvents final : public QObject {
public:
    HelpBoxEvents(EditModeContext& ctx, QObject* parent) : QObject(parent), ctx_(ctx) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::MouseMove) {
            HpLb_MouseMove(ctx_);
        }
        return false;
    }

private:
    EditModeContext& ctx_;
};

}  // namespace

Form1EditModeWindow::Form1EditModeWindow(Form1& form, ReferencePicture& reference)
    : form_(form), reference_(reference) {}

void Form1EditModeWindow::ShowReferencePictureFor(int editorMode) { reference_.EditModeChanged(editorMode); }

void Form1EditModeWindow::SetEditorFrameLeft(double left) { SetTwipsLeft(form_.EditorFrame, left); }

void Form1EditModeWindow::SetEditorFrameVisible(bool visible) { form_.EditorFrame->setVisible(visible); }

TitleBoxGeometry Form1EditModeWindow::TitleLabel() const {
    const TwipsRect r = TwipsGeometry(form_.DescriptLabel);
    return {r.left, r.top, r.width, r.height};
}

QString Form1EditModeWindow::TitleCaption() const { return form_.DescriptLabel->text(); }

void Form1EditModeWindow::SetTitleCaption(const QString& caption) {
    QLabel* label = form_.DescriptLabel;
    // The label sizes itself to its caption and keeps its place; a caption
    // with nothing to see takes the size of the stand-in, as the redraw does.
    const QPoint at = label->pos();
    label->setText(IsBlankTitle(caption) ? QString::fromUtf16(BlankTitleStandIn) : caption);
    label->adjustSize();
    label->setText(caption);
    label->move(at);
}

void Form1EditModeWindow::SetTitleLabelVisible(bool visible) { form_.DescriptLabel->setVisible(visible); }

QString Form1EditModeWindow::TitleBoxText() const { return form_.DescriptText->text(); }

void Form1EditModeWindow::SetTitleBoxText(const QString& text) { form_.DescriptText->setText(text); }

void Form1EditModeWindow::SetTitleBoxGeometry(const TitleBoxGeometry& box) {
    const QSizeF size = OpenTitleBoxSize(box.Width, box.Height);
    SetTwipsGeometry(form_.DescriptText, box.Left, box.Top, size.width(), size.height());
}

void Form1EditModeWindow::SetTitleBoxHeight(double height) {
    const TwipsRect now = TwipsGeometry(form_.DescriptText);
    const QSizeF size = OpenTitleBoxSize(now.width, height);
    SetTwipsGeometry(form_.DescriptText, now.left, now.top, size.width(), size.height());
}

QSizeF Form1EditModeWindow::OpenTitleBoxSize(double width, double height) const {
    // The strip is thinner than the label and shows no text.
    if (height < TwipsHeight(form_.DescriptLabel)) {
        return {width, height};
    }
    // A tenth more than the label is not always room enough: not for the
    // marks above and below the letters, nor for a caret beside a short
    // title, in a small size above all.
    const TitleBox* box = form_.DescriptText;
    const QSize least = box->LeastSizeFor(TitleLines(form_.DescriptLabel->text()));
    const double dpi = WidgetDpi(box);
    return {std::max(width, PixelsToTwips(least.width(), dpi)), std::max(height, PixelsToTwips(least.height(), dpi))};
}

void Form1EditModeWindow::SetTitleBoxVisible(bool visible) { form_.DescriptText->setVisible(visible); }

void Form1EditModeWindow::SetTitleBoxBorder(bool border) { form_.DescriptText->setFrame(border); }

bool Form1EditModeWindow::HelpBoxVisible() const { return form_.HpLb->isVisible(); }

void Form1EditModeWindow::SetHelpBoxVisible(bool visible) { form_.HpLb->setVisible(visible); }

void Form1EditModeWindow::SetHelpText(const QString& text) { form_.HpLb->setPlainText(text); }

void Form1EditModeWindow::CentreHelpBox() {
    const Form1& f = form_;
    SetTwipsLeft(f.HpLb, TwipsLeft(f.Pic) + TwipsWidth(f.Pic) / 2 - TwipsWidth(f.HpLb) / 2);
}

void Form1EditModeWindow::ResetPalettePointers() {
    for (std::size_t i = 0; i < form_.MIR.size(); ++i) {
        form_.MIR[i]->unsetCursor();
        form_.MarkImage[i]->unsetCursor();
    }
}

EditModeWiring::EditModeWiring(Application& app, EditContext& edit, ReferencePicture& reference,
                               std::function<void()> prepareScoreView, std::function<void()> autoBeam)
    : app_(app),
      window_(app.Form(), reference),
      ctx_{edit, window_, app.clock, std::move(prepareScoreView), std::move(autoBeam)} {
    QObject::connect(app.Form().EditorCh, &ToggleImage::clicked, &connections_, [this] { Click(); });
    ConnectTitleBox();
}

EditModeWiring::~EditModeWiring() {
    // The filters live on the window's controls; they go with this object.
    Form1& f = app_.Form();
    for (QObject* filter : connections_.children()) {
        f.DescriptText->removeEventFilter(filter);
        f.DescriptText->viewport()->removeEventFilter(filter);
        f.HpLb->viewport()->removeEventFilter(filter);
    }
}

void EditModeWiring::ConnectTitleBox() {
    Form1& f = app_.Form();
    TitleBox* box = f.DescriptText;
    // Keys reach the box; the mouse reaches the area its text is shown in.
    auto* events = new TitleBoxEvents(ctx_, &connections_);
    box->installEventFilter(events);
    box->viewport()->setMouseTracking(true);
    box->viewport()->installEventFilter(events);
    QObject::connect(box, &QPlainTextEdit::textChanged, &connections_, [this] { DescriptText_Change(ctx_); });
    f.HpLb->viewport()->setMouseTracking(true);
    f.HpLb->viewport()->installEventFilter(new HelpBoxEvents(ctx_, &connections_));
}

}  // namespace nuvelo
