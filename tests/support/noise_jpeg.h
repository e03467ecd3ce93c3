// A JPEG of noise for the tests of cut downloads: its coded data is long, so a cut lands inside it and
// the first half still decodes, grey below.
#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>
#include <QSize>
#include <gtest/gtest.h>

inline QByteArray NoiseJpeg(bool progressive, QSize size = QSize(160, 120))
{
    QImage image(size, QImage::Format_RGB32);
    quint32 noise = 7;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            noise = noise * 1103515245u + 12345u;
            image.setPixel(x, y, noise >> 8);
        }
    }
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setProgressiveScanWrite(progressive);
    EXPECT_TRUE(writer.write(image));
    return jpeg;
}
