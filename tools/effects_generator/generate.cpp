#include "tools/effects_generator/generate.h"

#include <algorithm>
#include <atomic>
#include <mutex>

#include "platform/band_runner.h"
#include "platform/image_file.h"

namespace quintaro::effects {

std::vector<std::filesystem::path> GenerateEffectsPictures(const GenerateOptions& options) {
  if (options.width < 16 || options.height < 16 || options.width > 20000 || options.height > 20000)
    throw ImageError("effects pictures: a size of 16 x 16 to 20000 x 20000 pixels is needed");
  const std::vector<EffectsPicture>& catalogue = EffectsCatalogue();
  std::vector<const EffectsPicture*> chosen;
  if (options.only.empty()) {
    for (const EffectsPicture& p : catalogue) chosen.push_back(&p);
  } else {
    for (const std::string& name : options.only) {
      auto it = std::find_if(catalogue.begin(), catalogue.end(),
                             [&](const EffectsPicture& p) { return p.fileName == name; });
      if (it == catalogue.end()) throw ImageError("effects pictures: no picture is called \"" + name + "\"");
      chosen.push_back(&*it);
    }
  }
  std::filesystem::create_directories(options.folder);

  std::vector<std::filesystem::path> written(chosen.size());
  std::atomic<std::size_t> next{0};
  const int threads = std::clamp(options.threads > 0 ? options.threads : LogicalProcessorCount(), 1,
                                 static_cast<int>(std::max<std::size_t>(1, chosen.size())));
  SaveOptions save;
  save.jpegQuality = kJpegQuality;
  // A restart marker before every row of blocks: the editor decodes a picture not yet cached
  // while the user waits, and such a file splits over every processor (the pixels are the same).
  save.jpegRestartEveryRow = true;
  // Each thread takes the next picture not yet started, so slow pictures do not hold the
  // others back; the bytes of a picture never depend on which thread drew it.
  RunBands(threads, [&](int) {
    for (std::size_t i = next++; i < chosen.size(); i = next++) {
      const Bitmap picture = chosen[i]->make(options.width, options.height);
      const std::filesystem::path file = options.folder / chosen[i]->fileName;
      SaveImageFile(picture, file, save);
      written[i] = file;
    }
  });
  return written;
}

}  // namespace quintaro::effects
