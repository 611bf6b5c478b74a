// Writing the pictures in the encodings the client reads.

#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

namespace artwork {

void writeFile(const QString &path, const QByteArray &bytes);
void saveBmp(const QImage &image, const QString &path);
void savePngRgb(const QImage &image, const QString &path);
void savePngRgba(const QImage &image, const QString &path);

} // namespace artwork
