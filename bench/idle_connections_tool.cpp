// Opens many connections to a server, sends one keep-alive request on each, reads the answer
// and then holds the connections idle, so the server's memory can be measured meanwhile.
//
//   idle_connections_tool [host] [port] [connections] [path] [hold seconds]
//
// Prints "ready N" once all N connections have been answered, then holds them for the given
// time (default: until standard input closes).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Enough descriptors for every connection, as far as the hard limit allows.
void raiseDescriptorLimit(size_t wanted) {
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return;
  rlim_t target = static_cast<rlim_t>(wanted + 64);
  if (limit.rlim_cur >= target) return;
  limit.rlim_cur = limit.rlim_max == RLIM_INFINITY ? target : std::min(target, limit.rlim_max);
  ::setrlimit(RLIMIT_NOFILE, &limit);
}

int connectTo(const sockaddr_in& address) {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return -1;
  }
  int one = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  return fd;
}

bool sendAll(int fd, const std::string& data) {
  size_t done = 0;
  while (done < data.size()) {
    ssize_t n = ::send(fd, data.data() + done, data.size() - done, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// Reads one response with a Content-Length body; returns its status code or 0.
int readResponse(int fd) {
  std::string data;
  char chunk[16384];
  size_t headerEnd = std::string::npos;
  size_t bodyLength = 0;
  for (;;) {
    if (headerEnd != std::string::npos && data.size() >= headerEnd + 4 + bodyLength) break;
    ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return 0;
    data.append(chunk, static_cast<size_t>(n));
    if (headerEnd == std::string::npos) {
      headerEnd = data.find("\r\n\r\n");
      if (headerEnd != std::string::npos) {
        std::string head = data.substr(0, headerEnd);
        for (char& c : head) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        size_t field = head.find("\r\ncontent-length:");
        if (field != std::string::npos) bodyLength = std::strtoul(head.c_str() + field + 17, nullptr, 10);
      }
    }
  }
  if (data.compare(0, 5, "HTTP/") != 0 || data.size() < 12) return 0;
  return std::atoi(data.c_str() + 9);
}

}  // namespace

int main(int argc, char** argv) {
  const char* host = argc > 1 ? argv[1] : "127.0.0.1";
  const int port = argc > 2 ? std::atoi(argv[2]) : 80;
  const size_t count = argc > 3 ? std::strtoul(argv[3], nullptr, 10) : 1000;
  const std::string path = argc > 4 ? argv[4] : "/static/";
  const int holdSeconds = argc > 5 ? std::atoi(argv[5]) : -1;

  raiseDescriptorLimit(count);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  if (::inet_pton(AF_INET, host, &address.sin_addr) != 1) {
    std::fprintf(stderr, "not an IPv4 address: %s\n", host);
    return 2;
  }

  const std::string request = "GET " + path + " HTTP/1.1\r\nHost: " + host + "\r\nConnection: keep-alive\r\n\r\n";
  std::vector<int> connections;
  connections.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    int fd = connectTo(address);
    if (fd < 0) {
      std::fprintf(stderr, "connection %zu: %s\n", i + 1, std::strerror(errno));
      return 1;
    }
    connections.push_back(fd);
    int status = sendAll(fd, request) ? readResponse(fd) : 0;
    if (status == 0) {
      std::fprintf(stderr, "connection %zu: no answer\n", i + 1);
      return 1;
    }
  }
  std::printf("ready %zu\n", connections.size());
  std::fflush(stdout);

  if (holdSeconds >= 0) {
    ::sleep(static_cast<unsigned>(holdSeconds));
  } else {
    pollfd input{STDIN_FILENO, POLLIN, 0};
    char byte;
    while (::poll(&input, 1, -1) >= 0 && ::read(STDIN_FILENO, &byte, 1) > 0) {
    }
  }
  for (int fd : connections) ::close(fd);
  return 0;
}
