#include "app/CommandLineTools.h"

#include <QApplication>
#include <QBuffer>
#include <QByteArray>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QImageWriter>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QString>
#include <QSvgGenerator>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <langinfo.h>
#include <tuple>
#include <algorithm>
#include <vector>

#include "app/MainForm.h"
#include "app/ModeSheet.h"
#include "backends/qt/QtEnvironment.h"
#include "backends/qt/QtPlatform.h"
#include "toolkit/Bitmap.h"
#include "toolkit/Cp1252.h"
#include "toolkit/Forms.h"

std::string ParseToolOptions(int argc, char** argv, TToolOptions& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--") break;
    if (arg == "--modes") {
      options.Modes = true;
      continue;
    }
    // An option with a value: "--option VALUE" or "--option=VALUE".
    bool* given = nullptr;
    std::string* value = nullptr;
    std::string option;
    for (auto [o, g, v] : {std::tuple{"--mode", &options.ModeGiven, &options.Mode},
                           std::tuple{"--format", &options.FormatGiven, &options.Format},
                           std::tuple{"--sheet", &options.SheetGiven, &options.Sheet}}) {
      if (arg == o || arg.rfind(std::string(o) + "=", 0) == 0) {
        option = o;
        given = g;
        value = v;
      }
    }
    if (!given) continue;
    if (arg.size() > option.size()) {
      *value = arg.substr(option.size() + 1);
    } else if (i + 1 < argc) {
      *value = argv[++i];
    } else {
      return option + " needs a value";
    }
    *given = true;
  }
  if (options.FormatGiven) {
    if (options.Format != "text" && options.Format != "csv" && options.Format != "tsv")
      return "unknown format \"" + options.Format + "\" (text, csv or tsv)";
    if (!options.Modes && !options.ModeGiven) return "--format needs --modes or --mode";
  }
  if (options.SheetGiven && options.Sheet.empty()) return "--sheet needs a file name";
  return std::string();
}

namespace {

// ---- the sheet ----------------------------------------------------------------------------

// The sheet is laid out in device units of 1/300 inch: the PNG's pixels, the PDF's and the
// SVG's resolution. The jumper drawings are painted at three device pixels to the logical
// one, as on a screen of scale 3, and placed pixel for pixel. The board is painted at
// scale 1 beside all seven drawings (5 cm wide) and at scale 2 beside one (10 cm), and
// placed pixel for pixel too unless the page is too short for it.
constexpr int kDpi = 300;
constexpr double kDrawingRatio = 3.0;

enum class TSheetKind { skPdf, skPng, skSvg };

// A4, or Letter where the locale's paper is Letter (LC_PAPER, read by the C library).
QPageSize LocalePaper() {
  const auto width = static_cast<int>(reinterpret_cast<std::intptr_t>(nl_langinfo(_NL_PAPER_WIDTH)));
  const auto height = static_cast<int>(reinterpret_cast<std::intptr_t>(nl_langinfo(_NL_PAPER_HEIGHT)));
  return width == 216 && height == 279 ? QPageSize(QPageSize::Letter) : QPageSize(QPageSize::A4);
}

QImage ToImage(const TBitmap& bitmap) {
  return QImage(reinterpret_cast<const uchar*>(bitmap.Bits()), bitmap.PixelWidth(), bitmap.PixelHeight(),
                bitmap.PixelWidth() * 4, QImage::Format_RGB32)
      .copy();
}

QString Text(const String& text) { return QString::fromStdString(Cp1252ToUtf8(text)); }

struct TSheetMode {
  QString Name;
  QImage Drawing;
  std::vector<QString> Words;
};

struct TSheet {
  QString Title, Program;
  QImage Board;
  std::vector<TSheetMode> Modes;
};

QFont SheetFont(double points, bool bold = false) {
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(static_cast<int>(points * kDpi / 72.0 + 0.5));
  font.setBold(bold);
  // No ligatures: "off" stays three letters for whoever copies or searches the text.
  font.setStyleStrategy(QFont::PreferNoShaping);
  return font;
}

// Draws one line of text with its top at y; returns the y below it.
double DrawLine(QPainter& p, const QFont& font, double x, double y, const QString& text, double width = 0) {
  p.setFont(font);
  const QFontMetricsF metrics(font);
  QString shown = width > 0 ? metrics.elidedText(text, Qt::ElideRight, width) : text;
  p.drawText(QPointF(x, y + metrics.ascent()), shown);
  return y + metrics.lineSpacing();
}

// One mode: its name, the drawing, the pattern in words beneath it. Returns its height.
double DrawMode(QPainter& p, const TSheetMode& mode, double x, double y, double width, bool paint) {
  const QFont name = SheetFont(9.5, true), words = SheetFont(8);
  double bottom = y;
  if (paint) p.setPen(Qt::black);
  if (paint)
    bottom = DrawLine(p, name, x, bottom, mode.Name, width);
  else
    bottom += QFontMetricsF(name).lineSpacing();
  bottom += 10;
  if (paint) {
    // Kept exact in a PDF too (which would otherwise store it as JPEG).
    p.setRenderHint(QPainter::LosslessImageRendering);
    // On whole device pixels: the picture is copied, not resampled.
    p.drawImage(QPoint(qRound(x), qRound(bottom)), mode.Drawing);
  }
  bottom += mode.Drawing.height() + 12;
  for (const QString& line : mode.Words) {
    if (paint)
      bottom = DrawLine(p, words, x, bottom, line, width);
    else
      bottom += QFontMetricsF(words).lineSpacing();
  }
  return bottom - y;
}

void PaintSheet(QPainter& p, const TSheet& sheet, QSizeF page) {
  constexpr double kMargin = 150;  // half an inch
  const double width = page.width() - 2 * kMargin;
  p.fillRect(QRectF(QPointF(0, 0), page), Qt::white);
  p.setPen(Qt::black);
  double y = kMargin;
  y = DrawLine(p, SheetFont(18, true), kMargin, y, sheet.Title, width);
  y = DrawLine(p, SheetFont(10), kMargin, y, sheet.Program, width) + 40;

  // The modes: one large, or all in three columns.
  const bool one = sheet.Modes.size() == 1;
  const int columns = one ? 1 : 3;
  const double gap = 40, cell = (width - (columns - 1) * gap) / columns;
  double modeHeight = 0;
  for (const TSheetMode& mode : sheet.Modes) modeHeight = std::max(modeHeight, DrawMode(p, mode, 0, 0, cell, false));
  const int rows = (static_cast<int>(sheet.Modes.size()) + columns - 1) / columns;
  const QFont legend = SheetFont(8);
  const double legendHeight = 2 * QFontMetricsF(legend).lineSpacing();
  const double gridHeight = rows * modeHeight + (rows - 1) * gap;

  // The board above them, as large as the page leaves room for, at most as printed at its
  // own resolution.
  const double boardSpace = page.height() - kMargin - y - legendHeight - 60 - gridHeight;
  if (!sheet.Board.isNull() && boardSpace > 100) {
    QSizeF board = sheet.Board.size();
    if (board.height() > boardSpace) board.scale(QSizeF(width, boardSpace), Qt::KeepAspectRatio);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRectF(QPointF(kMargin, y), board), sheet.Board);
    y += board.height() + 10;
  }
  p.setPen(Qt::black);
  y = DrawLine(p, legend, kMargin, y,
               QStringLiteral("Ringed: the mode jumper blocks, one for each serial port. Set each port's block as drawn for its mode;"),
               width);
  y = DrawLine(p, legend, kMargin, y,
               QStringLiteral("a dark red shunt joins the pins it covers, the yellow pins without one stay open."), width) +
      50;
  for (std::size_t i = 0; i < sheet.Modes.size(); ++i) {
    const double x = kMargin + static_cast<double>(i % columns) * (cell + gap);
    const double top = y + static_cast<double>(i / columns) * (modeHeight + gap);
    DrawMode(p, sheet.Modes[i], x, top, cell, true);
  }
}

// The sheet's file in memory (a page is about a megabyte), so that nothing reaches the disk
// unless the whole of it was made; empty when it could not be drawn.
QByteArray SheetData(TSheetKind kind, const TSheet& sheet) {
  const QPageSize paper = LocalePaper();
  const QSize page = paper.sizePixels(kDpi);
  QByteArray data;
  QBuffer buffer(&data);
  buffer.open(QIODevice::WriteOnly);
  bool drawn = false;
  switch (kind) {
    case TSheetKind::skPng: {
      QImage image(page, QImage::Format_RGB888);
      const int dotsPerMeter = static_cast<int>(kDpi / 0.0254 + 0.5);
      image.setDotsPerMeterX(dotsPerMeter);
      image.setDotsPerMeterY(dotsPerMeter);
      {
        QPainter p(&image);
        PaintSheet(p, sheet, QSizeF(page));
      }
      // zlib's fastest level (Qt maps 0 to 100 onto its levels 0 to 9): a third faster than
      // the default on a page this size, for a file a tenth larger.
      QImageWriter writer(&buffer, "png");
      writer.setCompression(12);
      drawn = writer.write(image);
      break;
    }
    case TSheetKind::skPdf: {
      QPdfWriter pdf(&buffer);
      pdf.setPageSize(paper);
      pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
      pdf.setResolution(kDpi);
      pdf.setTitle(sheet.Title);
      pdf.setCreator(sheet.Program);
      QPainter p;
      if (p.begin(&pdf)) {
        PaintSheet(p, sheet, QSizeF(page));
        drawn = p.end();
      }
      break;
    }
    case TSheetKind::skSvg: {
      QSvgGenerator svg;
      svg.setOutputDevice(&buffer);
      svg.setResolution(kDpi);
      svg.setSize(page);
      svg.setViewBox(QRect(QPoint(0, 0), page));
      svg.setTitle(sheet.Title);
      svg.setDescription(sheet.Program);
      QPainter p;
      if (p.begin(&svg)) {
        PaintSheet(p, sheet, QSizeF(page));
        drawn = p.end();
      }
      break;
    }
  }
  buffer.close();
  return drawn ? data : QByteArray();
}

// Writes the data to a temporary file beside `path`, renamed over it once all of it is
// written and flushed; on any failure the temporary file is removed and a file already at
// `path` stays as it was. Returns an empty text or why it failed.
std::string WriteWhole(const QString& path, const QByteArray& data) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return file.errorString().toStdString();
  for (qint64 done = 0; done < data.size();) {
    // A write cut short (a file size limit, a full disk) is tried again for the rest,
    // which then tells the reason.
    const qint64 n = file.write(data.constData() + done, data.size() - done);
    if (n <= 0) {
      std::string reason = file.errorString().toStdString();
      file.cancelWriting();
      file.commit();
      return reason.empty() ? "the file could not be written" : reason;
    }
    done += n;
  }
  if (!file.commit()) return file.errorString().toStdString();
  return std::string();
}

// ---- running --------------------------------------------------------------------------

int Run(const char* name, const char* version, const TToolOptions& options, TMainForm& form) {
  int mode = -1;
  if (options.ModeGiven) {
    const TModeMatch match = FindMode(form, options.Mode);
    if (match.Mode < 0) {
      const auto quoted = [&form](const std::vector<int>& list) {
        std::string text;
        for (int i : list) text += std::string(text.empty() ? "" : ", ") + "\"" + Cp1252ToUtf8(ModeName(form, i)) + "\"";
        return text;
      };
      std::vector<int> all;
      for (int i = 0; i < ModeCount(form); ++i) all.push_back(i);
      if (match.Candidates.empty())
        std::fprintf(stderr, "%s: no mode is called \"%s\"; the modes are %s\n", name, options.Mode.c_str(),
                     quoted(all).c_str());
      else
        std::fprintf(stderr, "%s: \"%s\" fits more than one mode (%s); the modes are %s\n", name, options.Mode.c_str(),
                     quoted(match.Candidates).c_str(), quoted(all).c_str());
      return 2;
    }
    mode = match.Mode;
  }
  std::vector<int> modes;
  if (mode >= 0)
    modes.push_back(mode);
  else
    for (int i = 0; i < ModeCount(form); ++i) modes.push_back(i);

  if (options.SheetGiven) {
    const QString path = QString::fromLocal8Bit(options.Sheet.c_str());
    if (QFileInfo(path).isDir()) {
      std::fprintf(stderr, "%s: cannot write %s: it is a directory\n", name, options.Sheet.c_str());
      return 1;
    }
    const QString suffix = QFileInfo(path).suffix().toLower();
    TSheetKind kind;
    if (suffix == "pdf")
      kind = TSheetKind::skPdf;
    else if (suffix == "png")
      kind = TSheetKind::skPng;
    else if (suffix == "svg")
      kind = TSheetKind::skSvg;
    else {
      std::fprintf(stderr, "%s: cannot write %s: the name must end in .pdf, .png or .svg\n", name, options.Sheet.c_str());
      return 1;
    }
    TSheet sheet;
    sheet.Title = QStringLiteral("Vandrel Corvel-2: serial mode jumpers");
    sheet.Program = QString::fromLatin1("%1 %2").arg(QString::fromLatin1(name), QString::fromLatin1(version));
    TBitmap bitmap;
    for (int m : modes) {
      TSheetMode entry;
      entry.Name = Text(ModeName(form, m));
      for (const TModeJumper& j : ModeJumpers(form, m)) entry.Words.push_back(Text(j.Words));
      PaintModeDrawing(form, m, kDrawingRatio, bitmap);
      entry.Drawing = ToImage(bitmap);
      sheet.Modes.push_back(entry);
    }
    PaintBoardWithModeMarkers(form, modes.size() == 1 ? 2.0 : 1.0, bitmap);
    sheet.Board = ToImage(bitmap);
    const QByteArray data = SheetData(kind, sheet);
    const std::string problem = data.isEmpty() ? "the sheet could not be drawn" : WriteWhole(path, data);
    if (!problem.empty()) {
      std::fprintf(stderr, "%s: cannot write %s: %s\n", name, options.Sheet.c_str(), problem.c_str());
      return 1;
    }
  }
  if (options.Modes || (options.ModeGiven && !options.SheetGiven)) {
    const TModesFormat format = options.Format == "csv"   ? TModesFormat::mfCsv
                                : options.Format == "tsv" ? TModesFormat::mfTsv
                                                          : TModesFormat::mfText;
    const std::string text = Cp1252ToUtf8(ModesText(form, modes, format));
    std::fwrite(text.data(), 1, text.size(), stdout);
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) return 1;
  }
  return 0;
}

}  // namespace

int RunToolOptions(const char* name, const char* version, const TToolOptions& options) {
  // Qt's offscreen platform, whatever the environment names: no display is needed, and
  // nothing depends on a screen's scale.
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  setenv("QT_QPA_OFFSCREEN_NO_GLX", "1", 1);
  for (const char* variable : {"QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "QT_FONT_DPI"}) unsetenv(variable);
  PrepareQtEnvironment();
  // Qt sees no option of the command line (its -platform or -display would win over the
  // above).
  int qtArgc = 1;
  char* qtArgv[] = {const_cast<char*>(name), nullptr};
  int status = 0;
  {
    TQtStartGuard startGuard(name);
    QApplication app(qtArgc, qtArgv);
    startGuard.Release();
    TQtPlatform platform;
    platform.SetProgramName(name);
    InitializeToolkit(&platform);
    try {
      RegisterProgramClasses();
      Application->Initialize();
      Application->CreateForm(MainForm);
      status = Run(name, version, options, *MainForm);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "%s: %s\n", name, e.what());
      status = 1;
    }
    FinalizeToolkit();
  }
  return status;
}
