// Common syllables of Vietnamese running text (news, letters, official documents), the most
// frequent first, listed from the language as written; the order gives each its weight.
#include <iterator>

#include "detect/tables/syllable_tables.h"

namespace lorvex {

namespace {

// clang-format off
constexpr const char* kSyllables[] = {
    // about the first hundred: function words and the commonest verbs and nouns
    "của", "và", "là", "có", "các", "được", "những", "một", "trong", "người",
    "cho", "không", "với", "đã", "này", "để", "đến", "từ", "khi", "ra",
    "thì", "năm", "ở", "cũng", "về", "như", "sự", "nhiều", "theo", "việc",
    "đó", "nhà", "làm", "phải", "lại", "trên", "nhưng", "nước", "đi", "hơn",
    "ông", "mà", "vào", "tại", "sẽ", "nói", "sau", "bị", "hai", "thể",
    "rất", "cả", "con", "còn", "chỉ", "vì", "đang", "ngày", "lên", "nên",
    "biết", "thấy", "nào", "đầu", "hội", "thành", "động", "quốc", "chính", "công",
    "dân", "nam", "việt", "mình", "học", "tôi", "chúng", "ta", "bạn", "họ",
    "anh", "em", "chị", "ấy", "gì", "đây", "thế", "nay", "giờ", "lúc",
    "trước", "qua", "cùng", "bằng", "hay", "hoặc", "nếu", "vậy", "mới", "đều",
    // the next hundred
    "rồi", "vẫn", "đúng", "tốt", "lớn", "nhỏ", "cao", "tiếng", "đường", "thời",
    "gian", "kinh", "tế", "xã", "văn", "hóa", "phát", "triển", "trường", "đại",
    "giáo", "dục", "khoa", "thuật", "chức", "chủ", "tỉnh", "huyện", "phố", "hà",
    "nội", "hồ", "minh", "trung", "ương", "quan", "trọng", "quyết", "định", "đồng",
    "sản", "xuất", "kết", "quả", "lượng", "chất", "tình", "hình", "thông", "tin",
    "báo", "mọi", "nhân", "viên", "lao", "điều", "vấn", "đề", "hệ", "thống",
    "tổ", "thực", "hiện", "tiến", "tiền", "giá", "bán", "mua", "thị", "doanh",
    "nghiệp", "tư", "ngân", "hàng", "chương", "trình", "dự", "án", "xây", "dựng",
    "phần", "số", "đơn", "vị", "cơ", "bản", "nghiên", "cứu", "khác", "mỗi",
    "cách", "điểm", "nơi", "đất", "trời", "sông", "núi", "biển", "mưa", "gió",
    // the third hundred
    "phủ", "bộ", "trưởng", "quản", "lý", "ban", "ủy", "tháng", "tuần", "sáng",
    "chiều", "tối", "đêm", "hôm", "mai", "bây", "thường", "luôn", "ngay", "lần",
    "thứ", "ba", "bốn", "sáu", "bảy", "tám", "chín", "mười", "trăm", "nghìn",
    "triệu", "tỷ", "đồ", "cái", "chiếc", "bài", "câu", "chữ", "sách", "vở",
    "giấy", "bút", "lớp", "thầy", "cô", "sinh", "bố", "mẹ", "cha", "tuổi",
    "bà", "cháu", "gia", "đình", "vợ", "chồng", "trẻ", "già", "bé", "đứa",
    "xe", "máy", "tính", "điện", "thoại", "mạng", "dữ", "liệu", "phòng", "cửa",
    "bàn", "ghế", "giường", "bếp", "cơm", "nhiệm", "ăn", "uống", "ngủ", "chơi",
    "xem", "nghe", "nhìn", "đọc", "viết", "hiểu", "nghĩ", "muốn", "cần", "hãy",
    "đừng", "chưa", "bao", "mấy", "sao", "ai", "đâu", "kia", "trách", "đấy",
    // the fourth hundred
    "yêu", "thương", "nhớ", "quên", "vui", "buồn", "sợ", "giận", "khóc", "cười",
    "đẹp", "xấu", "mạnh", "yếu", "nhanh", "chậm", "xa", "gần", "dài", "ngắn",
    "rộng", "hẹp", "nặng", "nhẹ", "nóng", "lạnh", "ấm", "mát", "mùa", "xuân",
    "hạ", "thu", "đông", "nắng", "bão", "lụt", "rừng", "cây", "hoa", "lá",
    "quê", "hương", "làng", "xóm", "thôn", "phường", "khu", "vực", "miền", "bắc",
    "tây", "lịch", "sử", "địa", "toán", "ngữ", "pháp", "luật", "quy", "nghị",
    "hợp", "thiết", "ký", "kỹ", "năng", "lực", "chuyên", "môn", "tác", "giả",
    "phẩm", "truyện", "thơ", "nhạc", "hát", "múa", "vẽ", "phim", "ảnh", "tranh",
    "chợ", "bến", "thuyền", "tàu", "kế", "bay", "cầu", "cảng", "sân", "ga",
    "bệnh", "viện", "bác", "sĩ", "thuốc", "sức", "khỏe", "chữa", "đau", "ốm",
    // the fifth hundred
    "chiến", "mẫu", "hòa", "bình", "độc", "lập", "tự", "do", "hạnh", "phúc",
    "quân", "đội", "lính", "dịch", "vụ", "cung", "cấp", "mức", "độ", "tăng",
    "giảm", "thấp", "màu", "nhất", "lắm", "quá", "khá", "hết", "thêm", "bớt",
    "tất", "toàn", "riêng", "chung", "trắng", "cũ", "đen", "sớm", "muộn", "nhau",
    "cuộc", "sống", "đời", "chết", "đỏ", "xanh", "vàng", "tím", "xuống", "nâu",
    "dưới", "giữa", "ngoài", "bên", "cạnh", "phía", "trái", "xám", "thẳng", "quanh",
    "tiếp", "tục", "bắt", "mắt", "tay", "thúc", "dừng", "chờ", "đợi", "gặp",
    "gửi", "nhận", "trả", "lời", "hỏi", "đáp", "giúp", "đỡ", "cảm", "ơn",
    "xin", "lỗi", "chào", "mừng", "chúc", "tết", "lễ", "chân", "nghỉ", "phép",
    "tiết", "kiệm", "chi", "phí", "tóc", "nhập", "lương", "thuế", "vốn", "lãi",
    // the sixth hundred
    "nguyễn", "trần", "lê", "phạm", "hoàng", "huỳnh", "phan", "vũ", "võ", "đặng",
    "bùi", "đỗ", "ngô", "dương", "đinh", "trịnh", "đoàn", "lâm", "mũi", "tô",
    "huế", "nẵng", "miệng", "sài", "gòn", "hải", "tim", "khánh", "thuận", "long",
    "thanh", "nghệ", "quảng", "ngãi", "lưng", "phước", "bụng", "giang", "bạc", "liêu",
    "tai", "ngoại", "kiều", "khách", "du", "vai", "ngón", "dưỡng", "đảo", "vịnh",
    "da", "khiển", "chỉnh", "sửa", "đổi", "thịt", "ứng", "dụng", "xương", "mềm",
    "khuyến", "khích", "nghiêng", "huyễn", "thưởng", "phạt", "xử", "máu", "kiểm", "tra",
    "thử", "nghiệm", "chứng", "gà", "khẳng", "vịt", "xét", "đánh", "lợn", "bò",
    "chuyện", "kể", "thật", "trâu", "chó", "sai", "rõ", "ràng", "chắc", "chắn",
    "mèo", "dậy", "rửa", "mặt", "cá", "răng", "mặc", "quần", "áo", "giày",
};
// clang-format on
static_assert(std::size(kSyllables) == kCommonSyllableCount);

}  // namespace

// Position is the only rank an entry has: "của" at index 0 is the most frequent and "giày" at
// index 599 the last, so inserting or moving a word shifts the weight of the ones after it. The
// static_assert above catches a count that differs from kCommonSyllableCount, not a repeated or
// misplaced word; a word added here needs the header's constant raised with it. The array has
// internal linkage, and this reference gives other units access to it without a copy while keeping
// the bound of 600 in its type. It is bound to a constant address, so it is usable before dynamic
// initializers run.
const char* const (&CommonSyllables)[kCommonSyllableCount] = kSyllables;

}  // namespace lorvex
