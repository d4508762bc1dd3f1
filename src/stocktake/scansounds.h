#pragma once
#include "stocktakerec.h"

#include <QObject>
#include <map>

class QSoundEffect;

// A short sound of its own for each kind of scan (found, found elsewhere, unknown, repeated),
// so a person walking with a scanner need not look at the screen. The tones are made by the
// program as small WAV files in its temporary folder the first time they are needed.
class TScanSounds : public QObject {
    Q_OBJECT
public:
    explicit TScanSounds(QObject *parent = nullptr);
    void Play(TScanResult result);
    // The bytes of a WAV file of the tones: (frequency in Hz, milliseconds) one after the other,
    // a frequency of 0 being silence.
    static QByteArray Wave(const std::vector<std::pair<int, int>> &tones);

private:
    std::map<TScanResult, QSoundEffect *> m_effects;
};
