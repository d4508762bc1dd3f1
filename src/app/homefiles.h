#pragma once
#include <QString>
#include <QStringList>

// Puts the files the program keeps in its home folder there from the built-in copies, each one only
// when it is missing: cfg.ini (readable by its owner only), splash.jpg, readme.txt, whatsnew.txt
// and the help pages with the manual's pictures. Returns the files written. When cfg.ini cannot be
// written this throws Exception; the other files are optional and left out when they cannot be.
QStringList InstallHomeFiles(const QString &dir);
