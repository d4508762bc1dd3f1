#pragma once

// The equipment file: the pages "图片", "附件", "文件" and "验收" of the equipment editor.
void RegisterAssetFileModule();
