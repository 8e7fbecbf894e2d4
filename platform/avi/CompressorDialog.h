// The video compressor choice dialog ("ビデオ圧縮オプション" as the movie writer titles it):
// compressor, quality where the compressor has one, key-frame interval.
#pragma once

#include "platform/avi/AviTypes.h"
#include "platform/avi/Compressors.h"

#include <QDialog>
#include <QList>

class QCheckBox;
class QComboBox;
class QLabel;
class QSlider;
class QSpinBox;

namespace avi {

class CompressorDialog : public QDialog
{
    Q_OBJECT
public:
    // Offers compressors, preselecting the handler, quality and key-frame interval of
    // initial when it is marked ICMF_COMPVARS_VALID; the key-frame choice is shown when
    // flags hold ICMF_CHOOSE_KEYFRAME. Needs at least one compressor.
    CompressorDialog(const QList<Compressor> &compressors, uint32_t flags,
                     const CompVars &initial, const QString &title, QWidget *parent = nullptr);

    // The choice as shown; the data rate is passed through from initial, as neither
    // compressor controls it.
    CompVars choice() const;

private:
    void compressorChanged();
    const Compressor &current() const;

    QList<Compressor> m_compressors;
    CompVars m_initial;
    QComboBox *m_compressor;
    QSlider *m_quality;
    QLabel *m_qualityText;
    QCheckBox *m_keyFrame;
    QSpinBox *m_keyFrameEvery;
};

// ICCompressorChoose: runs the dialog modal over parent with the compressors that accept
// input. On OK cv becomes the choice and the result is true; false when cancelled or
// when no compressor accepts input (cv unchanged).
bool compressorChoose(QWidget *parent, uint32_t flags, const BitmapInfoHeader &input,
                      CompVars &cv, const QString &title);

} // namespace avi
