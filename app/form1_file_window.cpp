/*
 * Implements the file commands' window interface over Form1's controls: the title label and box,
 * the status label, the pen marker and element labels, the recent list, the transport state on the
 * sound host, and the file pane. Positions go through the twips helpers, so they follow the form's
 * twips layout. ConnectFileCommands routes the file pane's signals into the commands with the
 * context captured by reference. Each connection has the form as its context object, so the
 * context must outlive the form.
 */
#include "app/form1_file_window.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>

#include "forms/form1.h"
#include "forms/score_picture_widget.h"
#include "forms/twips_geometry.h"
#include "playback/playback_host.h"
#include "playback/transport.h"

namespace nuvelo {
namespace {

// The yellow the status label goes back to when hidden, the colour of its Pause caption.
const QColor PauseColor(255, 255, 0);
// Where the recent list opens, in twips.
constexpr double RecentListLeft = 1000;
constexpr double RecentListTop = 400;
constexpr char MusicFontFace[] = "ZelF31";

// Only the WindowText role changes, the role a QLabel draws its text with; the other palette roles
// are kept.
void SetTextColor(QWidget* widget, const QColor& color) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    widget->setPalette(palette);
}

}  // namespace

Form1FileWindow::Form1FileWindow(Form1& form) : form_(form) {
    // A title is file content, never markup.
    form_.DescriptLabel->setTextFormat(Qt::PlainText);
}

void Form1FileWindow::ShowTitleLabel() {
    form_.DescriptLabel->show();
    form_.DescriptText->hide();
}

void Form1FileWindow::ClearTitleLabel() { form_.DescriptLabel->clear(); }

// Copies the box back into the label, so the title cleared for the open dialog shows again.
void Form1FileWindow::RestoreTitleLabel() { form_.DescriptLabel->setText(form_.DescriptText->text()); }

// Both are set, so view mode and edit mode show the same title.
void Form1FileWindow::SetTitle(const QString& title) {
    form_.DescriptLabel->setText(title);
    form_.DescriptText->setText(title);
}

QString Form1FileWindow::TitleBoxText() const { return form_.DescriptText->text(); }

void Form1FileWindow::ShowStatus(const QString& caption, const QColor& color) {
    QLabel* label = form_.LbLPause;
    label->setText(caption);
    SetTextColor(label, color);
    FitToCaption(label);
    // Half-way down the window, moved with the score picture's scroll
    // position, but never below the window's bottom.
    const QScrollBar* scroll = form_.PicScroll;
    const double formHeight = TwipsHeight(&form_);
    const double labelHeight = TwipsHeight(label);
    // The scroll's whole travel is its maximum plus one page, and value/range is the fraction
    // scrolled. Example: maximum 900, page 100 and value 500 give 0.5. With a form 6000 twips tall
    // and a picture 8000 tall, top = 3000 + 4000 = 7000. A label 500 tall then clamps it to 6000 -
    // 600 = 5400.
    const double range = double(scroll->maximum()) + scroll->pageStep();
    // A range of zero (maximum 0, page step 0) would divide by zero, so the scroll offset is
    // dropped and the label sits half-way down.
    double top = formHeight / 2 + (range != 0 ? scroll->value() / range : 0.0) * TwipsHeight(form_.Pic);
    if (top > formHeight - 1.2 * labelHeight) {
        top = formHeight - 1.2 * labelHeight;
    }
    SetTwipsTop(label, top);
    label->show();
    // Raised above its sibling widgets so the score picture does not cover it.
    label->raise();
}

void Form1FileWindow::HideStatus() {
    QLabel* label = form_.LbLPause;
    label->hide();
    // The caption and colour return to Pause in yellow, so a later pause can show the label
    // without setting them again.
    label->setText(QString::fromLatin1(PauseStatusText));
    FitToCaption(label);
    SetTextColor(label, PauseColor);
}

void Form1FileWindow::ClearPenMarker() { form_.Labels().L(0).SetCaption(QString()); }

void Form1FileWindow::HidePenMarker() { form_.Labels().L(0).SetVisible(false); }

void Form1FileWindow::ResetElementLabels() {
    LabelLayer& labels = form_.Labels();
    // Runs from 0 to kLastElementLabel inclusive. L(0), the pen marker, gets the font, colour and
    // hiding but keeps its caption; ClearPenMarker empties that caption.
    for (int i = 0; i <= LabelLayer::kLastElementLabel; ++i) {
        ScoreLabel& label = labels.L(i);
        label.SetFontName(QString::fromLatin1(MusicFontFace));
        label.SetForeColor(Qt::black);
        if (i > 0) {
            label.SetCaption(QString());
        }
        label.SetVisible(false);
    }
}

void Form1FileWindow::ShowRecentList(const QStringList& entries) {
    QListWidget* list = form_.RecentList;
    list->clear();
    list->addItems(entries);
    SetTwipsLeft(list, RecentListLeft);
    SetTwipsTop(list, RecentListTop);
    list->show();
    list->raise();
}

void Form1FileWindow::HideRecentList() { form_.RecentList->hide(); }

void Form1FileWindow::SetTransportStopped() {
    PlaybackHost* host = form_.SoundControls;
    // Without sound controls there is no transport to reset.
    if (!host) {
        return;
    }
    // The borders are written here directly; SetTransportStoppedState then puts the same host into
    // its stopped state.
    host->PlayCmd.Border = 0;
    host->PauseCmd.Border = 0;
    host->StopCmd.Border = 1;
    SetTransportStoppedState(*host);
}

void Form1FileWindow::DisableTransport() {
    PlaybackHost* host = form_.SoundControls;
    if (!host) {
        return;
    }
    // With LoadFlag cleared, the view must be prepared again before Play, Pause and Stop are
    // enabled.
    host->LoadFlag = false;
    host->PlayCmd.Enabled = false;
    host->PauseCmd.Enabled = false;
    host->StopCmd.Enabled = false;
    // The host's view, when there is one, is told, so its buttons show the new Enabled values.
    if (host->View) {
        host->View->ControlsChanged();
    }
}

// Kept in the form's CM dialog, where Play Wav reads the name last chosen.
void Form1FileWindow::RememberChosenFile(const QString& path) { form_.CM.FileName = path; }

void Form1FileWindow::ShowPicScroll() { form_.PicScroll->show(); }

void Form1FileWindow::SetScorePictureVisible(bool visible) { form_.Pic->setVisible(visible); }

void Form1FileWindow::ShowLogo() { form_.Molvek1Image->show(); }

void Form1FileWindow::SetCaption(const QString& caption) { form_.setWindowTitle(caption); }

void Form1FileWindow::EnableScoreCommands() {
    form_.SaveImage->setEnabled(true);
    form_.EditorCh->setEnabled(true);
    form_.EditorCh->show();
}

void Form1FileWindow::EnableTempoControls() {
    form_.ZarbAval->setEnabled(true);
    form_.Label4->setEnabled(true);
}

// Only NewImage gets the wait cursor; unsetCursor gives it back the cursor inherited from its
// parent.
void Form1FileWindow::SetNewImageBusy(bool busy) {
    if (busy) {
        form_.NewImage->setCursor(Qt::WaitCursor);
    } else {
        form_.NewImage->unsetCursor();
    }
}

void ConnectFileCommands(Form1& form, FileCommandContext& ctx) {
    // Only button and shift are passed on; the click position is ignored.
    QObject::connect(form.LoadFile, &ToggleImage::mouseDown, &form,
                     [&ctx](int button, int shift, double, double) { LoadFileMouseDown(ctx, button, shift); });
    QObject::connect(form.RecentList, &QListWidget::itemClicked, &form, [&ctx](QListWidgetItem* item) {
        // A null item gives an empty entry, which is not an existing file, so RecentListClick only
        // hides the list.
        const QString entry = item ? item->text() : QString();
        RecentListClick(ctx, entry);
    });
    QObject::connect(form.NewImage, &ToggleImage::clicked, &form, [&ctx] { NewImageClick(ctx); });
    QObject::connect(form.SaveImage, &ToggleImage::clicked, &form, [&ctx] { SaveImageClick(ctx); });
}

}  // namespace nuvelo
