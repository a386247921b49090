// SPDX-License-Identifier: GPL-3.0-or-later
// Photo information through exiv2 0.27 (whose Image::AutoPtr is a
// std::auto_ptr: this file is built with -Wno-deprecated-declarations).
#include "SxMetadata.h"

#include <exiv2/bmffimage.hpp>
#include <exiv2/exiv2.hpp>
#include <exiv2/webpimage.hpp>

#include <climits>
#include <exception>
#include <mutex>
#include <new>
#include <stdexcept>

namespace sx {

namespace {

// What a JPEG segment can hold: 65535 bytes with its 2-byte length, less
// the segment's mark ("Exif\0\0"; "http://ns.adobe.com/xap/1.0/\0").
// exiv2 puts a PNG's EXIF in the same form (and reads no larger one back).
constexpr size_t kSegmentMaxExifBytes = 65535 - 2 - 6;
constexpr size_t kJpegMaxXmpBytes = 65535 - 2 - 29;

// exiv2 keeps process-wide state (the XMP toolkit, its namespace registry,
// the log level); every call of ours goes through this one lock.
std::mutex& exiv2Lock() {
    static std::mutex lock;
    return lock;
}

void xmpToolkitLock(void* data, bool lock) {
    auto* mutex = static_cast<std::mutex*>(data);
    if (lock)
        mutex->lock();
    else
        mutex->unlock();
}

void initialiseOnce() {
    static std::once_flag once;
    std::call_once(once, [] {
        // The libraries write nothing to stderr; a damaged block is simply absent.
        Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
        static std::mutex xmpLock;
        Exiv2::XmpParser::initialize(xmpToolkitLock, &xmpLock);
        // HEIF and AVIF photographs (phones) carry EXIF and XMP too.
        Exiv2::enableBMFF(true);
    });
}

// The formats the decoder reads that can carry information; exiv2 is not
// let loose on anything else.
bool isReadType(int type) {
    return type == Exiv2::ImageType::jpeg || type == Exiv2::ImageType::png || type == Exiv2::ImageType::tiff ||
           type == Exiv2::ImageType::psd || type == Exiv2::ImageType::webp || type == Exiv2::ImageType::bmff;
}

// IFD0 tags of the original file's own image data and colour: its size,
// layout, compression, strips and tiles, thumbnail pointers, colour
// profile and colourimetry, and the blocks exiv2 carries separately
// (XMP, IPTC, Photoshop resources). DNG's raw-processing tags (0xC612 on)
// describe raw data that is not there either.
bool isImageStructureTag(uint16_t tag) {
    switch (tag) {
    case 0x00FE: // NewSubfileType
    case 0x00FF: // SubfileType
    case 0x0100: // ImageWidth
    case 0x0101: // ImageLength
    case 0x0102: // BitsPerSample
    case 0x0103: // Compression
    case 0x0106: // PhotometricInterpretation
    case 0x0107: // Thresholding
    case 0x0108: // CellWidth
    case 0x0109: // CellLength
    case 0x010A: // FillOrder
    case 0x0111: // StripOffsets
    case 0x0115: // SamplesPerPixel
    case 0x0116: // RowsPerStrip
    case 0x0117: // StripByteCounts
    case 0x0118: // MinSampleValue
    case 0x0119: // MaxSampleValue
    case 0x011C: // PlanarConfiguration
    case 0x012D: // TransferFunction
    case 0x013D: // Predictor
    case 0x013E: // WhitePoint
    case 0x013F: // PrimaryChromaticities
    case 0x0140: // ColorMap
    case 0x0142: // TileWidth
    case 0x0143: // TileLength
    case 0x0144: // TileOffsets
    case 0x0145: // TileByteCounts
    case 0x014A: // SubIFDs
    case 0x014C: // InkSet
    case 0x0152: // ExtraSamples
    case 0x0153: // SampleFormat
    case 0x0201: // JPEGInterchangeFormat
    case 0x0202: // JPEGInterchangeFormatLength
    case 0x0211: // YCbCrCoefficients
    case 0x0212: // YCbCrSubSampling
    case 0x0213: // YCbCrPositioning
    case 0x0214: // ReferenceBlackWhite
    case 0x02BC: // XMLPacket
    case 0x83BB: // IPTCNAA
    case 0x8649: // ImageResources
    case 0x8773: // InterColorProfile
        return true;
    default:
        return tag >= 0xC612 && tag <= 0xCFFF;
    }
}

// Kept: IFD0 less its image structure, the Exif IFD less the maker's notes
// (private, and where cameras keep further previews) and colour hints, and
// GPS. Dropped: the thumbnail IFD, sub-images, maker-note groups and the
// interoperability IFD (it names the original's colour option).
bool isCarriedExif(const Exiv2::Exifdatum& datum) {
    const std::string group = datum.groupName();
    if (group == "Image")
        return !isImageStructureTag(datum.tag());
    if (group == "Photo")
        return datum.tag() != 0x927C    // MakerNote
               && datum.tag() != 0xA005 // InteroperabilityTag
               && datum.tag() != 0xA500; // Gamma
    return group == "GPSInfo";
}

// XMP properties about the original file's pixels rather than the picture.
bool isCarriedXmp(const std::string& key) {
    static const char* const dropped[] = {
        "Xmp.xmp.Thumbnails",           "Xmp.tiff.BitsPerSample",   "Xmp.tiff.Compression",
        "Xmp.tiff.PhotometricInterpretation", "Xmp.tiff.SamplesPerPixel", "Xmp.tiff.PlanarConfiguration",
        "Xmp.tiff.YCbCrSubSampling",    "Xmp.tiff.YCbCrPositioning", "Xmp.tiff.YCbCrCoefficients",
        "Xmp.tiff.TransferFunction",    "Xmp.tiff.WhitePoint",      "Xmp.tiff.PrimaryChromaticities",
        "Xmp.tiff.ReferenceBlackWhite", "Xmp.photoshop.ICCProfile",
    };
    for (const char* prefix : dropped)
        if (key.compare(0, std::char_traits<char>::length(prefix), prefix) == 0)
            return false;
    return true;
}

// A tag a file has twice (damaged, or hostile) is carried once: the first.
std::string exifBlock(const Exiv2::ExifData& exif, Exiv2::ByteOrder order) {
    Exiv2::ExifData kept;
    for (const Exiv2::Exifdatum& datum : exif)
        if (isCarriedExif(datum) && kept.findKey(Exiv2::ExifKey(datum.key())) == kept.end())
            kept.add(datum);
    if (kept.empty())
        return {};
    Exiv2::Blob blob;
    Exiv2::ExifParser::encode(blob, order == Exiv2::invalidByteOrder ? Exiv2::littleEndian : order, kept);
    if (blob.empty() || blob.size() > kMaxMetadataBlockBytes)
        return {};
    return std::string(reinterpret_cast<const char*>(blob.data()), blob.size());
}

std::string xmpBlock(const Exiv2::XmpData& xmp) {
    Exiv2::XmpData kept;
    for (const Exiv2::Xmpdatum& datum : xmp)
        if (isCarriedXmp(datum.key()))
            kept.add(datum);
    std::string packet;
    if (kept.empty() || Exiv2::XmpParser::encode(packet, kept, Exiv2::XmpParser::useCompactFormat) != 0 ||
        packet.size() > kMaxMetadataBlockBytes)
        return {};
    return packet;
}

std::string iptcBlock(const Exiv2::IptcData& iptc) {
    if (iptc.empty())
        return {};
    const Exiv2::DataBuf buf = Exiv2::IptcParser::encode(iptc);
    if (buf.size_ <= 0 || size_t(buf.size_) > kMaxMetadataBlockBytes)
        return {};
    return std::string(reinterpret_cast<const char*>(buf.pData_), size_t(buf.size_));
}

// Each block on its own: one that fails to encode leaves the others.
template <class Make> std::string block(Make make, std::string* reason, const char* name) {
    try {
        return make();
    } catch (const std::exception& e) {
        if (reason && reason->empty())
            *reason = std::string("unreadable ") + name + ": " + e.what();
    }
    return {};
}

// Sets every key entry to value where the information has it (XMP).
void updateXmp(Exiv2::XmpData& xmp, const char* key, long value) {
    for (Exiv2::Xmpdatum& datum : xmp)
        if (datum.key() == key)
            datum.setValue(std::to_string(value));
}

// Makes value key's one entry: a stale duplicate must not survive (a second
// Orientation 6 would turn the picture again).
template <class Value> void setExif(Exiv2::ExifData& exif, const char* key, Value value, bool onlyWherePresent) {
    const Exiv2::ExifKey exifKey(key);
    bool present = false;
    for (Exiv2::ExifData::iterator at = exif.findKey(exifKey); at != exif.end(); at = exif.findKey(exifKey)) {
        exif.erase(at);
        present = true;
    }
    if (present || !onlyWherePresent)
        exif[key] = value;
}

// The EXIF of the written picture: upright, its size, sRGB.
void describeOutput(Exiv2::ExifData& exif, int width, int height) {
    setExif(exif, "Exif.Image.Orientation", uint16_t(1), true);
    setExif(exif, "Exif.Photo.ColorSpace", uint16_t(1), true);
    setExif(exif, "Exif.Photo.PixelXDimension", uint32_t(width), false);
    setExif(exif, "Exif.Photo.PixelYDimension", uint32_t(height), false);
}

void describeOutput(Exiv2::XmpData& xmp, int width, int height) {
    updateXmp(xmp, "Xmp.tiff.Orientation", 1);
    updateXmp(xmp, "Xmp.tiff.ImageWidth", width);
    updateXmp(xmp, "Xmp.tiff.ImageLength", height);
    updateXmp(xmp, "Xmp.exif.PixelXDimension", width);
    updateXmp(xmp, "Xmp.exif.PixelYDimension", height);
    updateXmp(xmp, "Xmp.exif.ColorSpace", 1);
}

bool isPointerTag(const Exiv2::Exifdatum& datum) {
    return datum.groupName() == "Image" && (datum.tag() == 0x8769 || datum.tag() == 0x8825); // ExifTag, GPSTag
}

size_t encodedExifSize(const Exiv2::ExifData& exif, Exiv2::ByteOrder order) {
    Exiv2::Blob blob;
    Exiv2::ExifParser::encode(blob, order, exif);
    return blob.size();
}

const Exiv2::byte* bytesOf(const std::string& block) {
    return reinterpret_cast<const Exiv2::byte*>(block.data());
}

} // namespace

PhotoMetadata ReadPhotoMetadata(const void* data, size_t size, std::string* reason) {
    PhotoMetadata out;
    if (reason)
        reason->clear();
    if (!data || size == 0 || size > size_t(LONG_MAX))
        return out;
    try {
        const std::lock_guard<std::mutex> hold(exiv2Lock());
        initialiseOnce();
        const auto* bytes = static_cast<const Exiv2::byte*>(data);
        if (!isReadType(Exiv2::ImageFactory::getType(bytes, long(size))))
            return out;
        // Reads in place: exiv2's memory source copies only when written to.
        Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(bytes, long(size));
        if (!image.get())
            return out;
        image->readMetadata();
        out.exif = block([&] { return exifBlock(image->exifData(), image->byteOrder()); }, reason, "EXIF");
        out.xmp = block([&] { return xmpBlock(image->xmpData()); }, reason, "XMP");
        out.iptc = block([&] { return iptcBlock(image->iptcData()); }, reason, "IPTC");
    } catch (const Exiv2::AnyError& e) {
        out = {};
        if (reason)
            *reason = std::string("unreadable photo information: ") + e.what();
    } catch (const std::bad_alloc&) {
        out = {};
        if (reason)
            *reason = "not enough memory for the photo information";
    } catch (const std::exception& e) {
        out = {};
        if (reason)
            *reason = std::string("unreadable photo information: ") + e.what();
    }
    return out;
}

bool EmbedPhotoMetadata(void* file, size_t size, const PhotoMetadata& metadata, int width, int height,
                        const MetadataWrite& write, std::string* reason) {
    if (metadata.empty())
        return write(file, size, reason);
    if (!file || size == 0 || size > size_t(LONG_MAX)) {
        if (reason)
            *reason = "cannot write the photo information: no file";
        return false;
    }
    try {
        const std::lock_guard<std::mutex> hold(exiv2Lock());
        initialiseOnce();
        // In memory only: exiv2's file writer does not report a failed or
        // short write (a full disk), so the bytes reach the disk through write.
        Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(static_cast<const Exiv2::byte*>(file), long(size));
        if (!image.get())
            throw std::runtime_error("not a picture file");
        // The file's own information first: its colour profile, which exiv2
        // writes back from what it read, and a TIFF's image structure.
        image->readMetadata();
        const bool jpeg = image->imageType() == Exiv2::ImageType::jpeg;
        const bool png = image->imageType() == Exiv2::ImageType::png;
        const bool tiff = image->imageType() == Exiv2::ImageType::tiff;

        if (metadata.exif.size() >= 8 && metadata.exif.size() <= kMaxMetadataBlockBytes) {
            Exiv2::ExifData carried;
            const Exiv2::ByteOrder order =
                Exiv2::ExifParser::decode(carried, bytesOf(metadata.exif), uint32_t(metadata.exif.size()));
            describeOutput(carried, width, height);
            const Exiv2::ByteOrder fileOrder = order == Exiv2::invalidByteOrder ? Exiv2::littleEndian : order;
            if ((jpeg || png) && encodedExifSize(carried, fileOrder) > kSegmentMaxExifBytes)
                carried.clear(); // more than the file holds: left out
            if (tiff) {
                // A TIFF's IFD0 is its image: the carried tags join it.
                Exiv2::ExifData& exif = image->exifData();
                for (const Exiv2::Exifdatum& datum : carried) {
                    if (isPointerTag(datum))
                        continue;
                    const Exiv2::ExifData::iterator at = exif.findKey(Exiv2::ExifKey(datum.key()));
                    if (at != exif.end())
                        at->setValue(&datum.value());
                    else
                        exif.add(datum);
                }
            } else if (!carried.empty()) {
                image->setByteOrder(fileOrder);
                image->setExifData(carried);
            }
        }

        if (!metadata.xmp.empty() && metadata.xmp.size() <= kMaxMetadataBlockBytes) {
            Exiv2::XmpData xmp;
            if (Exiv2::XmpParser::decode(xmp, metadata.xmp) == 0) {
                describeOutput(xmp, width, height);
                std::string packet;
                if (!xmp.empty() &&
                    Exiv2::XmpParser::encode(packet, xmp, Exiv2::XmpParser::useCompactFormat) == 0 &&
                    !(jpeg && packet.size() > kJpegMaxXmpBytes)) {
                    image->setXmpPacket(packet);
                    image->writeXmpFromPacket(true);
                }
            }
        }

        if (!metadata.iptc.empty() && metadata.iptc.size() <= kMaxMetadataBlockBytes) {
            Exiv2::IptcData iptc;
            if (Exiv2::IptcParser::decode(iptc, bytesOf(metadata.iptc), uint32_t(metadata.iptc.size())) == 0)
                image->setIptcData(iptc);
        }

        image->writeMetadata();
        Exiv2::BasicIo& io = image->io();
        return write(io.mmap(), size_t(io.size()), reason);
    } catch (const Exiv2::AnyError& e) {
        if (reason)
            *reason = std::string("cannot write the photo information: ") + e.what();
    } catch (const std::bad_alloc&) {
        if (reason)
            *reason = "out of memory";
    } catch (const std::exception& e) {
        if (reason)
            *reason = std::string("cannot write the photo information: ") + e.what();
    }
    return false;
}

} // namespace sx
