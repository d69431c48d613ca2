#pragma once
// Loading the pictures of image symbols from files named in documents: only
// a regular file below the size limit (filereaders.h), decoded with an
// allocation limit, so that a name pointing at a device, a pipe, a folder or
// a huge file cannot hang or exhaust the program.

#include <QImage>
#include <QString>

// The picture, or false (image left null) when the file is not a regular
// file within the limit or does not decode.
bool loadImageSymbol(const QString& path, QImage& image);
