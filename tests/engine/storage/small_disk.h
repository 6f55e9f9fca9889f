#pragma once
// Small file systems made for one test: a tmpfs of a given size (to fill it up), or an ext4 image
// on a loop device (to copy the image as a power cut would leave the disk). Both need root; where
// mounting is refused, Mounted() is false and Why() says why, for a GTEST_SKIP.
#include <sys/mount.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace storage_test {

class SmallDisk {
 public:
  // A tmpfs of `bytes` mounted on `dir` (made if missing).
  static SmallDisk Tmpfs(const std::filesystem::path& dir, std::size_t bytes) {
    SmallDisk disk(dir);
    const std::string options = "size=" + std::to_string(bytes);
    if (::mount("tmpfs", dir.c_str(), "tmpfs", 0, options.c_str()) == 0)
      disk.mounted_ = true;
    else
      disk.why_ = std::string("cannot mount a tmpfs here: ") + std::strerror(errno);
    return disk;
  }

  // A fresh ext4 file system in `image`, mounted on `dir` through a loop device.
  static SmallDisk Ext4(const std::filesystem::path& image, const std::filesystem::path& dir,
                        std::size_t bytes) {
    SmallDisk disk(dir);
    { std::ofstream(image, std::ios::binary | std::ios::trunc); }
    std::filesystem::resize_file(image, bytes);
    if (!Run("mkfs.ext4 -q -F '" + image.string() + "'")) {
      disk.why_ = "mkfs.ext4 failed or is missing";
      return disk;
    }
    return Attach(image, dir, std::move(disk));
  }

  // Mounts a copy of an image taken with the disk in use, as a machine coming back from a power
  // cut would find it (the journal is replayed).
  static SmallDisk Ext4Copy(const std::filesystem::path& image, const std::filesystem::path& dir) {
    return Attach(image, dir, SmallDisk(dir));
  }

  SmallDisk(SmallDisk&& other) noexcept
      : dir_(std::move(other.dir_)), mounted_(other.mounted_), why_(std::move(other.why_)) {
    other.mounted_ = false;
  }
  SmallDisk& operator=(SmallDisk&&) = delete;
  ~SmallDisk() {
    if (mounted_) ::umount2(dir_.c_str(), MNT_DETACH);
  }

  bool Mounted() const { return mounted_; }
  const std::string& Why() const { return why_; }
  const std::filesystem::path& Dir() const { return dir_; }

  // Remounts it read-only, as a phone's storage may turn.
  bool MakeReadOnly() {
    return ::mount(nullptr, dir_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
  }

  // Fills every free block with a file named "filler"; deleting it frees them again.
  void Fill() const {
    std::ofstream out(dir_ / "filler", std::ios::binary);
    const std::vector<char> block(4096, 'f');
    while (out.write(block.data(), static_cast<std::streamsize>(block.size())) && out.flush()) {
    }
  }
  void Unfill() const {
    std::error_code ec;
    std::filesystem::remove(dir_ / "filler", ec);
  }

 private:
  explicit SmallDisk(std::filesystem::path dir) : dir_(std::move(dir)) {
    std::error_code ec;
    std::filesystem::create_directories(dir_, ec);
  }
  static bool Run(const std::string& command) {
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
  }
  static SmallDisk Attach(const std::filesystem::path& image, const std::filesystem::path& dir,
                          SmallDisk disk) {
    if (Run("mount -o loop '" + image.string() + "' '" + dir.string() + "'"))
      disk.mounted_ = true;
    else
      disk.why_ = "cannot mount a loop device here";
    return disk;
  }

  std::filesystem::path dir_;
  bool mounted_ = false;
  std::string why_;
};

}  // namespace storage_test
