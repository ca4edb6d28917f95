#pragma once
// Layer III side information of one frame; [gr][ch] arrays are granule
// first. Filled anew for every frame; fields the frame does not carry keep
// their earlier values.
struct SIDE_INFO {
    int main_data_begin = 0;
    int scfsi[2][4] = {};
    int part2_3_length[2][2] = {};
    int big_values[2][2] = {};
    int global_gain[2][2] = {};
    int scalefac_compress[2][2] = {};
    int window_switching_flag[2][2] = {};
    int block_type[2][2] = {};
    int mixed_block_flag[2][2] = {};
    int table_select[2][2][3] = {};
    int subblock_gain[2][2][3] = {};
    int region0_count[2][2] = {};
    int region1_count[2][2] = {};
    int preflag[2][2] = {};
    int scalefac_scale[2][2] = {};
    int count1table_select[2][2] = {};
};
