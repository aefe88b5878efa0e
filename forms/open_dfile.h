#pragma once
#include <QWidget>

class QLineEdit;

namespace nuvelo {

// The hidden window that only holds two texts: the path of the score being
// opened (Text1) and the description being loaded (FarTxt). Never shown;
// loading it empties both.
class OpenDFile final : public QWidget {
    Q_OBJECT
public:
    explicit OpenDFile(QWidget* parent = nullptr);

    bool IsLoaded() const { return loaded_; }
    void EnsureLoaded();
    void Unload();

    QLineEdit* Text1 = nullptr;
    QLineEdit* FarTxt = nullptr;

private:
    bool loaded_ = false;
};

}  // namespace nuvelo
